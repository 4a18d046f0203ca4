// Length-prefixed identity strings.
#include "host/identity.h"

#include <algorithm>
#include <cstring>

namespace kovrim {

std::string_view ShortStringText(std::string_view text, uint32_t maxLength) {
  const size_t limit = maxLength & 0xFFu;
  return text.substr(0, std::min(text.size(), limit));
}

void WriteShortString(uint8_t* buffer, uint32_t maxLength, std::string_view text) {
  const std::string_view kept = ShortStringText(text, maxLength);
  buffer[0] = static_cast<uint8_t>(kept.size());
  std::memcpy(buffer + 1, kept.data(), kept.size());
}

std::array<std::string_view, 5> IdentityLinePieces() {
  return {ShortStringText(kIdentity.moduleName, kShortStringMax),
          ShortStringText(kIdentity.author, kShortStringMax),
          ShortStringText(kIdentity.version, kShortStringMax),
          ShortStringText(kIdentity.webAddress, kShortStringMax),
          ShortStringText(kIdentity.description, kShortStringMax)};
}

JoinedIdentityLine JoinIdentityLine(const std::array<std::string_view, 5>& pieces) {
  JoinedIdentityLine line;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) line.chars[line.length++] = ' ';
    const std::string_view piece = ShortStringText(pieces[i], kShortStringMax);
    std::memcpy(line.chars + line.length, piece.data(), piece.size());
    line.length += piece.size();
  }
  return line;
}

}  // namespace kovrim
