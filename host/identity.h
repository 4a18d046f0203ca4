// The module's identity: five fixed 8-bit strings, handed to the host as length-prefixed
// strings by Identity and joined into the identity line of the printed documentation.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kovrim.h"

namespace kovrim {

// The most characters a length-prefixed string can hold: its length is one byte.
inline constexpr uint32_t kShortStringMax = 255;

struct IdentityStrings {
  std::string_view description;
  std::string_view author;
  std::string_view version;
  std::string_view webAddress;
  std::string_view moduleName;
};

inline constexpr IdentityStrings kIdentity{
    "Composant Resistance",
    "The Kovrim developers",
    "V" KOVRIM_STRINGIFY(KOVRIM_VERSION_MAJOR.KOVRIM_VERSION_MINOR),  // "V16.0"
    "https://kovrim.invalid/",
    "Kovrim",
};

// The part of `text` that a buffer of maximum length `maxLength` receives: only the low
// 8 bits of the maximum count, so 256 gives nothing.
inline std::string_view ShortStringText(std::string_view text, uint32_t maxLength) {
  const size_t limit = maxLength & 0xFFu;
  return text.substr(0, text.size() < limit ? text.size() : limit);
}

// Writes the length byte and the characters; the bytes after the text are left as they were.
// Inline: the texts are constants, their lengths known where it is called.
inline void WriteShortString(uint8_t* buffer, uint32_t maxLength, std::string_view text) {
  const std::string_view kept = ShortStringText(text, maxLength);
  buffer[0] = static_cast<uint8_t>(kept.size());
  std::memcpy(buffer + 1, kept.data(), kept.size());
}

// The pieces of the identity line in line order (module name, author, version, web address,
// description), each as Identity gives it with maximum length 255.
std::array<std::string_view, 5> IdentityLinePieces();

// The pieces joined by single blanks, still 8-bit: widened once as a whole, with one block.
struct JoinedIdentityLine {
  char chars[5 * kShortStringMax + 4];
  size_t length = 0;
  std::string_view View() const { return {chars, length}; }
};
JoinedIdentityLine JoinIdentityLine(const std::array<std::string_view, 5>& pieces);

}  // namespace kovrim
