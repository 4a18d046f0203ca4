// Length-prefixed identity strings.
#include "host/identity.h"

#include <algorithm>
#include <cstring>

namespace kovrim {

// The views point into the string literals of kIdentity, so they stay valid after the return.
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
    // Cutting each piece to 255 here, whatever the caller passed, keeps the line within chars: 5 *
    // 255 characters and 4 blanks make 1279, its exact size, with no terminating null.
    const std::string_view piece = ShortStringText(pieces[i], kShortStringMax);
    std::memcpy(line.chars + line.length, piece.data(), piece.size());
    line.length += piece.size();
  }
  return line;
}

}  // namespace kovrim
