// "0.00e-0" from the value's first 18 significant decimal digits, as the host's run-time
// formats an extended value: those digits are rounded once more to three.
#include "simulation/power_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/bounded_text.h"

namespace kovrim::sim {

namespace {

void WritePower(CappedText& out, long double power, std::u16string_view separator) {
  if (std::isnan(power)) {
    out.AppendAscii("NAN");
    return;
  }
  if (std::isinf(power)) {
    out.AppendAscii(power < 0 ? "-INF" : "INF");
    return;
  }

  // First to 18 significant digits, the precision of an 80-bit value, then to three: a power
  // that reads 1.135 comes out 1.14e0, as a user reading the decimal expects, although the
  // nearest 80-bit value lies a hair below 1.135. Values within 1e-18 of such a half round
  // up with it.
  char decimal[64];
#if defined(__MINGW32__)
  __mingw_snprintf(decimal, sizeof decimal, "%.17Le", power);
#else
  std::snprintf(decimal, sizeof decimal, "%.17Le", power);
#endif
  const char* p = decimal;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  int digits[18] = {};
  int count = 0;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && count < 18) digits[count++] = *p - '0';
  int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

  // Three digits, half away from zero on the decimal digits; 9.995 carries into 10.0.
  int kept = digits[0] * 100 + digits[1] * 10 + digits[2];
  if (count > 3 && digits[3] >= 5) ++kept;
  if (kept >= 1000) {
    kept /= 10;
    ++exponent;
  }
  if (kept == 0) exponent = 0;

  if (negative) out.Append(u'-');
  out.Append(static_cast<char16_t>(u'0' + kept / 100));
  out.Append(separator);
  out.Append(static_cast<char16_t>(u'0' + kept / 10 % 10));
  out.Append(static_cast<char16_t>(u'0' + kept % 10));
  out.Append(u'e');
  char exponentText[16];
  std::snprintf(exponentText, sizeof exponentText, "%d", exponent);
  out.AppendAscii(exponentText);
}

}  // namespace

PowerText FormatPower(long double power, std::u16string_view separator) {
  PowerText text;
  CappedText out(text.chars, PowerText::kCapacity);
  WritePower(out, power, separator);
  text.length = out.Length();
  return text;
}

}  // namespace kovrim::sim
