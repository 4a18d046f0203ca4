// Reading and writing plain decimal numbers in the user's number format.
#include "checking/plain_number.h"

#include <cmath>

#include "checking/power_of_ten.h"
#include "host/bounded_text.h"

namespace kovrim {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Exponents beyond this cannot change the outcome and must not overflow the sums below.
constexpr int64_t kExponentCap = 1'000'000'000;
// 10^4932 and more overflow the 80-bit range.
constexpr int64_t kOverflowMagnitude = 4933;

}  // namespace

std::optional<PlainNumber> ReadPlainNumber(std::u16string_view text, char16_t separator) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  size_t i = begin;

  PlainNumber number;
  if (i < end && (text[i] == u'+' || text[i] == u'-')) number.negative = text[i++] == u'-';

  // Digits before and after the separator. `magnitude` counts the places of the first
  // non-zero digit relative to the separator.
  int64_t integerDigits = 0;
  int64_t fractionDigits = 0;
  int64_t leadingZeros = 0;  // zeros before the first non-zero digit, in either part
  bool seenNonZero = false;
  auto takeDigit = [&](char16_t c) {
    if (!seenNonZero && c == u'0') ++leadingZeros; else seenNonZero = true;
  };
  while (i < end && IsDigit(text[i])) { takeDigit(text[i++]); ++integerDigits; }
  if (i < end && text[i] == separator) {
    ++i;
    while (i < end && IsDigit(text[i])) { takeDigit(text[i++]); ++fractionDigits; }
  }
  if (integerDigits + fractionDigits == 0) return std::nullopt;

  int64_t exponent = 0;
  if (i < end && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) negativeExponent = text[i++] == u'-';
    if (i == end || !IsDigit(text[i])) return std::nullopt;
    while (i < end && IsDigit(text[i])) {
      exponent = exponent * 10 + (text[i++] - u'0');
      if (exponent > kExponentCap) exponent = kExponentCap;
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != end) return std::nullopt;

  number.zero = !seenNonZero;
  if (!number.zero) {
    // The first non-zero digit stands (integerDigits - leadingZeros) places left of the
    // separator; that count is the magnitude of the digits alone.
    number.magnitude = integerDigits - leadingZeros + exponent;
    if (number.magnitude >= kOverflowMagnitude) return std::nullopt;
  }
  return number;
}

General15Text FormatGeneral15(long double value, char16_t separator) {
  General15Text text;
  CappedText out(text.chars, General15Text::kCapacity);
  if (value == 0.0L) {
    out.Append(u'0');
    text.length = out.Length();
    return text;
  }
  if (value < 0.0L) {
    out.Append(u'-');
    value = -value;
  }
  // The fifteen significant digits as a whole number from 10^14 to below 10^15.
  int exponent = static_cast<int>(floorl(log10l(value)));
  const int shift = 14 - exponent;
  long double scaled = shift >= 0 ? value * PowerOfTen(shift) : value / PowerOfTen(-shift);
  long double digits = nearbyintl(scaled);
  if (digits >= 1e15L) {
    digits = nearbyintl(digits / 10.0L);
    ++exponent;
  } else if (digits < 1e14L) {  // log10 came out a hair above the true exponent
    digits = nearbyintl(scaled * 10.0L);
    --exponent;
  }
  char16_t significantUnits[15];
  uint64_t whole = static_cast<uint64_t>(digits);
  for (int k = 14; k >= 0; --k, whole /= 10) significantUnits[k] = static_cast<char16_t>(u'0' + whole % 10);
  size_t kept = 15;
  while (kept > 1 && significantUnits[kept - 1] == u'0') --kept;
  const std::u16string_view significant(significantUnits, kept);

  if (exponent >= -4 && exponent < 15) {
    if (exponent < 0) {
      out.Append(u'0');
      out.Append(separator);
      for (int k = 0; k < -exponent - 1; ++k) out.Append(u'0');
      out.Append(significant);
    } else {
      const size_t integerPlaces = static_cast<size_t>(exponent) + 1;
      if (significant.size() <= integerPlaces) {
        out.Append(significant);
        for (size_t k = significant.size(); k < integerPlaces; ++k) out.Append(u'0');
      } else {
        out.Append(significant.substr(0, integerPlaces));
        out.Append(separator);
        out.Append(significant.substr(integerPlaces));
      }
    }
  } else {
    out.Append(significant[0]);
    if (significant.size() > 1) {
      out.Append(separator);
      out.Append(significant.substr(1));
    }
    out.Append(u'e');
    out.Append(exponent < 0 ? u'-' : u'+');
    const int absExponent = exponent < 0 ? -exponent : exponent;
    char16_t exponentDigits[8];
    int count = 0;
    for (int e = absExponent; e > 0; e /= 10) exponentDigits[count++] = static_cast<char16_t>(u'0' + e % 10);
    while (count < 2) exponentDigits[count++] = u'0';
    while (count > 0) out.Append(exponentDigits[--count]);
  }
  text.length = out.Length();
  return text;
}

}  // namespace kovrim
