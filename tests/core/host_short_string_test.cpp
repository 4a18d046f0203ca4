// Length-prefixed 8-bit strings: a length byte, then the characters, nothing after them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "host/identity.h"

using namespace kovrim;

// Checks the length-prefixed string writer with a text longer than a length byte can express, so
// that the maximum alone decides the length, and then the pieces of the identity line.
TEST(TextsShortString, LengthIsTheSmallerOfTextAndLowEightBitsOfTheMaximum) {
  const std::string long300(300, 'x');
  const struct {
    uint32_t maxLength;
    size_t length;
  } cases[] = {{255, 255}, {0x1FF, 255}, {256, 0}, {0x110, 16}, {0, 0}, {0xFFFFFFFFu, 255}};
  for (const auto& c : cases) {
    std::array<uint8_t, 300> buffer;
    // The fill shows up stray writes: for 0x110 the low byte is 16, so bytes 1 to 16 must be 'x'
    // and bytes 17 to 299 still 0xA5.
    buffer.fill(0xA5);
    WriteShortString(buffer.data(), c.maxLength, long300);
    EXPECT_EQ(buffer[0], c.length) << c.maxLength;
    for (size_t i = 1; i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], i <= c.length ? 'x' : 0xA5) << c.maxLength << " byte " << i;
  }
}

TEST(TextsShortString, IdentityLinePiecesInLineOrder) {
  const auto pieces = IdentityLinePieces();
  EXPECT_EQ(pieces[0], "Kovrim");
  EXPECT_EQ(pieces[2], "V16.0");
  EXPECT_EQ(pieces[4], "Composant Resistance");
  for (std::string_view piece : pieces) EXPECT_LE(piece.size(), 255u);
}
