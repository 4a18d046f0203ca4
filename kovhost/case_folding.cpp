// LCMapStringEx with linguistic casing: the locale-independent lower case of Unicode.
#include "kovhost/case_folding.h"

#include <windows.h>

#include "text/utf8.h"

namespace kovhost {

// Folds by way of UTF-16 and compares names by folding both sides. Text that is empty or that the
// mapping fails on comes back unchanged, so it is then compared as typed.
std::string FoldCase(const std::string& utf8) {
  const std::u16string wide = text::FromUtf8(utf8);
  if (wide.empty()) return utf8;
  const auto* in = reinterpret_cast<const wchar_t*>(wide.data());
  const DWORD flags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
  // A null destination of size 0 only measures; the count excludes a terminator because the source
  // length is explicit.
  const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, flags, in, static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr, 0);
  if (n <= 0) return utf8;
  std::u16string out(static_cast<size_t>(n), u'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, flags, in, static_cast<int>(wide.size()), reinterpret_cast<wchar_t*>(&out[0]), n,
                nullptr, nullptr, 0);
  return text::ToUtf8(out);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) { return FoldCase(a) == FoldCase(b); }

}  // namespace kovhost
