// Splitting a catalogue text into documentation lines, and the choice between an entry line,
// the identity line and the end, on texts the string table never holds.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "host/documentation_lines.h"
#include "host/identity.h"
#include "host/refusal.h"

using namespace kovrim;

namespace {

using Lines = std::vector<std::u16string>;

// An 80-bit extended in little-endian order: the 64-bit mantissa with its explicit top bit set,
// then 0xBFFF, the sign bit over the exponent bias 16383, which makes -1.0.
constexpr std::array<uint8_t, 10> kMinusOne = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xBF};
constexpr std::array<uint8_t, 10> kZero = {};
constexpr uint8_t kCanary = 0xEE;

// Destinations prefilled with values the tests don't expect to be written, so a missing write
// shows as clearly as a stray one. The pointers from View() are valid only while this object
// lives.
struct Outputs {
  std::array<char16_t, 64> dest;
  TExtended a, b;
  uint8_t endFlag = kCanary;
  Outputs() {
    dest.fill(0xCAFE);
    std::memset(a.Bytes, kCanary, 10);
    std::memset(b.Bytes, kCanary, 10);
  }
  DocumentationOutputs View() { return {dest.data(), &a, &b, &endFlag}; }
  std::u16string Text() const { return dest.data(); }
  static std::array<uint8_t, 10> Bytes(const TExtended& e) {
    std::array<uint8_t, 10> out;
    std::memcpy(out.data(), e.Bytes, 10);
    return out;
  }
  // Compares every destination unit, both 10-byte values and the flag, so a test that expects only
  // the flag to change must set it back to kCanary first.
  bool Untouched() const {
    for (char16_t c : dest)
      if (c != 0xCAFE) return false;
    for (int i = 0; i < 10; ++i)
      if (a.Bytes[i] != kCanary || b.Bytes[i] != kCanary) return false;
    return endFlag == kCanary;
  }
};

}  // namespace

// A piece counts only once its ";" is reached, and its first character is dropped as a marker. The
// first line is wrapped as a heading: "PPage;" gives "Page" between "Components Kovrim: " and ":".
TEST(TextsDocumentationLines, EveryEntryEndingWithSemicolonIsOneLine) {
  const struct {
    const char16_t* catalogue;
    Lines lines;
  } cases[] = {
      {u"", {}},
      {u"PPage", {}},  // no ";" at all: no line, not even the heading
      {u"PPage;", {u"Components Kovrim: Page:"}},
      {u"PPage;IOne;ITwo", {u"Components Kovrim: Page:", u"One"}},  // last piece has no ";"
      {u"PPage;IOne;ITwo;", {u"Components Kovrim: Page:", u"One", u"Two"}},
      {u";", {u"Components Kovrim: :"}},  // an empty piece has no marker to drop
      {u"P;I;;", {u"Components Kovrim: :", u"", u""}},
      {u"XLong page;YA b c;", {u"Components Kovrim: Long page:", u"A b c"}},  // any marker
      {u"PPage;IOne;", {u"Components Kovrim: Page:", u"One"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitDocumentationLines(c.catalogue), c.lines) << "catalogue \"" << ::testing::PrintToString(std::u16string(c.catalogue)) << "\"";
}

// Negative counts must give an empty text and not wrap to a huge unsigned length; a count beyond
// the end gives the whole text.
TEST(TextsDocumentationLines, KeepFirstTakesNothingBelowOne) {
  const std::u16string text = u"PAb;";
  EXPECT_EQ(KeepFirst(text, INT32_MIN), u"");
  EXPECT_EQ(KeepFirst(text, -1), u"");
  EXPECT_EQ(KeepFirst(text, 0), u"");
  EXPECT_EQ(KeepFirst(text, 3), u"PAb");
  EXPECT_EQ(KeepFirst(text, 4), text);
  EXPECT_EQ(KeepFirst(text, INT32_MAX), text);
}

TEST(TextsDocumentationLines, IdentityPiecesAreJoinedBySingleBlanksEvenWhenEmpty) {
  // Five pieces always take four blanks, so a lone "A" in second place has one before it and three
  // after.
  EXPECT_EQ(JoinIdentityLine({"M", "A", "V", "W", "D"}).View(), "M A V W D");
  EXPECT_EQ(JoinIdentityLine({"", "A", "", "", ""}).View(), " A   ");
  // Each piece as Identity gives it: at most 255 characters.
  const std::string longPiece(300, 'x');
  EXPECT_EQ(JoinIdentityLine({longPiece, "A", "", "", ""}).View(), std::string(255, 'x') + " A   ");
}

// With no line split off, the identity line moves up to index 0 and index 1 is already past the
// end.
TEST(TextsDocumentationLines, IdentityLineOfAnEmptyListIsLineZeroWithValueAZero) {
  Outputs out;
  EXPECT_FALSE(PrintDocumentationLine(u"PNo semicolon", 40, 0, u"Identity", out.View()));
  EXPECT_EQ(out.Text(), u"Identity");
  EXPECT_EQ(Outputs::Bytes(out.a), kZero);  // -1.0 marks only a heading
  EXPECT_EQ(Outputs::Bytes(out.b), kMinusOne);
  EXPECT_EQ(out.endFlag, 0);

  Outputs past;
  EXPECT_FALSE(PrintDocumentationLine(u"PNo semicolon", 40, 1, u"Identity", past.View()));
  EXPECT_EQ(past.endFlag, 1);
  // Past the end only the flag is written; with it put back, the rest must still hold the
  // canaries.
  past.endFlag = kCanary;
  EXPECT_TRUE(past.Untouched());
}

TEST(TextsDocumentationLines, MaxLenCutsTheCatalogueBeforeTheSplit) {
  // The first 6 characters hold only "PAb;IC": one line, then the identity line at 1.
  Outputs identity;
  EXPECT_FALSE(PrintDocumentationLine(u"PAb;ICd;IEf;", 6, 1, u"Identity", identity.View()));
  // The same maxLen also bounds the output: of 6 places the null takes one, leaving 5 characters
  // of "Identity".
  EXPECT_EQ(identity.Text(), u"Ident");
  Outputs past;
  EXPECT_FALSE(PrintDocumentationLine(u"PAb;ICd;IEf;", 6, 2, u"Identity", past.View()));
  EXPECT_EQ(past.endFlag, 1);
}

// Unlike a line past the end, which sets the flag to 1, a refused call leaves even the flag alone.
TEST(TextsDocumentationLines, RefusalsComeBeforeAnyWrite) {
  const struct {
    int32_t maxLen;
    int32_t line;
  } refused[] = {{40, -1}, {40, INT32_MIN}, {0, 0}, {-7, 0}, {0, -1}};
  for (const auto& c : refused) {
    Outputs out;
    EXPECT_EQ(PrintDocumentationLine(u"PPage;IOne;", c.maxLen, c.line, u"Id", out.View()).code,
              KOVRIM_E_RANGE)
        << c.maxLen << " " << c.line;
    EXPECT_TRUE(out.Untouched()) << c.maxLen << " " << c.line;
  }
}
