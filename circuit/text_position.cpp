// Character columns and the check that a netlist is UTF-8 text.
#include "circuit/text_position.h"

#include <cstdint>
#include <cstdio>

#include "text/utf8.h"

namespace circuit {

int CharactersBefore(std::string_view text, size_t bytes) {
  int n = 0;
  // A continuation byte has the form 10xxxxxx, which the mask turns into 0x80, so a two-byte "é"
  // adds 1.
  for (size_t i = 0; i < bytes && i < text.size(); ++i) n += (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80;
  return n;
}

std::string QuotedPiece(std::string_view text) {
  constexpr int kLongest = 60;
  int n = 0;
  // The 61st character's first byte finds n at 60 and the cut falls just before it; a text of
  // exactly 60 returns whole.
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80 && n++ == kLongest) return std::string(text.substr(0, i)) + "...";
  return std::string(text);
}

std::optional<Diagnostic> FirstNonText(std::string_view text) {
  int line = 1, column = 1;
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    // A null byte is valid UTF-8, so it is given length 0 here to be reported like a malformed
    // sequence.
    const size_t length = b == 0 ? 0 : text::SequenceLength(text.substr(i));
    if (length == 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(b));
      return Diagnostic{{line, column}, std::string("not a text file: byte ") + hex + " (expected UTF-8 text)"};
    }
    if (b == '\n') ++line, column = 1;
    else ++column;
    i += length;
  }
  return std::nullopt;
}

}  // namespace circuit
