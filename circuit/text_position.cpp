// Character columns and the check that a netlist is UTF-8 text.
#include "circuit/text_position.h"

#include <cstdint>
#include <cstdio>

namespace circuit {

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx), so "é", two bytes, counts
// once. A count past the end of the text stops at its end. FirstNonText walks the same encoding
// sequence by sequence and keeps its own line and column, both from 1.
int CharactersBefore(std::string_view text, size_t bytes) {
  int n = 0;
  for (size_t i = 0; i < bytes && i < text.size(); ++i) n += (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80;
  return n;
}

std::optional<Diagnostic> FirstNonText(std::string_view text) {
  int line = 1, column = 1;
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    // The lead byte's high bits give the length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte gets 0 and is refused.
    size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // The length must fit in the text before the loop below reads the following bytes.
    bool good = length != 0 && b != 0 && i + length <= text.size();
    for (size_t k = 1; good && k < length; ++k) good = (static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80;
    if (good && length == 2) good = b >= 0xC2;  // no overlong forms
    if (!good) {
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
