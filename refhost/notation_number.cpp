/*
 * Screens texts for number fields: one function converts through the math library's reader, the
 * other only checks the syntax.
 */
#include "refhost/notation_number.h"

#include <cmath>
#include <cstdlib>

namespace refhost {

bool ReadNotationNumber(StrKyvToFloatFunction read, const std::u16string& text, double& out) {
  // Tested before the call, because the reader would turn "true" into a number.
  if (text.find_first_of(u"0123456789") == std::u16string::npos) return false;
  const double value = static_cast<double>(read(reinterpret_cast<const wchar_t*>(text.c_str())));
  if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

bool PlainDecimal(const std::u16string& text) {
  if (text.empty()) return false;
  std::string narrow;
  for (const char16_t c : text) {
    if (c > 0x7F) return false;  // no digit, sign, point or exponent
    narrow += static_cast<char>(c);
  }
  char* end = nullptr;
  std::strtod(narrow.c_str(), &end);
  // "4k7" stops strtod at the "k", one character in of three, so it is refused.
  return end == narrow.c_str() + narrow.size();
}

}  // namespace refhost
