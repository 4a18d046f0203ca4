// The stand-in numlib.dll: the host math library's two conversions, stdcall, plain names,
// defined against the kit's prototypes of them.
#include <windows.h>

#include <cwchar>
#include <string_view>

#include "kovrim_numlib.h"
#include "numlib/notation.h"

namespace {
std::u16string_view View(const wchar_t* text) {
  return {reinterpret_cast<const char16_t*>(text), std::wcslen(text)};
}
}  // namespace

// The value of a null-terminated text; NaN when it has none.
extern "C" long double __stdcall StrKyvToFloat(const wchar_t* text) {
  return numlib::ReadNotation(View(text));
}

// Rewrites a readable text in place into its canonical form; 0 when it did, 1 when the text
// has no number to rewrite or the form does not fit `capacity` units with its null (the
// buffer is then left as it was).
extern "C" unsigned char __stdcall StrToStrKyv(wchar_t* text, int capacity) {
  const auto rewritten = numlib::RewriteNotation(View(text));
  if (!rewritten || static_cast<long long>(rewritten->size()) + 1 > capacity) return 1;
  for (size_t i = 0; i < rewritten->size(); ++i) text[i] = static_cast<wchar_t>((*rewritten)[i]);
  text[rewritten->size()] = L'\0';
  return 0;
}
