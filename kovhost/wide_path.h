// Paths are UTF-8 inside kovhost and UTF-16 where the system opens a file by its name, so that
// any path the user types works.
#pragma once

#include <string>

#include "text/utf8.h"

namespace kovhost {

inline std::wstring WidePath(const std::string& utf8) {
  const std::u16string wide = text::FromUtf8(utf8);
  return std::wstring(wide.begin(), wide.end());
}

}  // namespace kovhost
