// Reading and writing the stand-in engineering notation.
#include "numlib/notation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace numlib {

namespace {

struct Suffix {
  char16_t letter;
  int exponent;
};
constexpr Suffix kSuffixes[] = {{u'f', -15}, {u'p', -12}, {u'n', -9}, {u'u', -6}, {u'm', -3},
                                {u'k', 3},   {u'M', 6},   {u'G', 9},  {u'T', 12}};

std::optional<int> SuffixExponent(char16_t c) {
  for (const Suffix& s : kSuffixes)
    if (s.letter == c) return s.exponent;
  return std::nullopt;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Parses a number of the notation into its digits and a power of ten, "digitsEexponent", for
// strtold, which rounds correctly to the 80-bit format. The text has no decimal point, so the
// process's C locale (a comma locale reads "2.5" as 2) cannot change what it reads.
std::optional<std::string> ToPlainDecimal(std::u16string_view text) {
  std::string out;
  size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) out += static_cast<char>(text[i++]);
  size_t intDigits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    out += static_cast<char>(text[i++]);
    ++intDigits;
  }
  int extraExponent = 0;
  bool suffixAsPoint = false;
  size_t fracDigits = 0;
  if (i < text.size() && text[i] == u'.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      out += static_cast<char>(text[i++]);
      ++fracDigits;
    }
  } else if (i < text.size() && intDigits > 0 && i + 1 < text.size() && IsDigit(text[i + 1])) {
    if (auto e = SuffixExponent(text[i])) {  // 4k7
      extraExponent = *e;
      suffixAsPoint = true;
      ++i;
      while (i < text.size() && IsDigit(text[i])) {
        out += static_cast<char>(text[i++]);
        ++fracDigits;
      }
    }
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  int exponent = 0;
  if (!suffixAsPoint && i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    size_t j = i + 1;
    bool negative = false;
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) negative = text[j++] == u'-';
    size_t expDigits = 0;
    long value = 0;
    while (j < text.size() && IsDigit(text[j])) {
      if (value < 100000) value = value * 10 + (text[j] - u'0');
      ++j;
      ++expDigits;
    }
    if (expDigits == 0) return std::nullopt;
    exponent = static_cast<int>(negative ? -value : value);
    i = j;
  }
  if (!suffixAsPoint && i < text.size()) {
    auto e = SuffixExponent(text[i]);
    if (!e) return std::nullopt;
    extraExponent = *e;
    ++i;
  }
  if (i != text.size()) return std::nullopt;
  out += 'e';
  out += std::to_string(exponent + extraExponent - static_cast<int>(fracDigits));
  return out;
}

// A finite, non-zero value rounded to 15 significant digits: the digits and the decimal
// exponent of the first one.
struct Significant {
  bool negative;
  std::string digits;  // 15 digits
  int exponent;
};

// printf gives the correctly rounded digits of an 80-bit value; its decimal point follows the
// process's C locale, so only the digits and the exponent are taken from what it writes.
Significant FifteenDigits(long double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.14Le", value);
  Significant s{false, {}, 0};
  const char* p = text;
  if (*p == '-') {
    s.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') s.digits += *p;
  if (*p == 'e') s.exponent = std::atoi(p + 1);
  return s;
}

// The digits with `integerDigits` of them before the point (1 to 3), trailing zeros of the
// fraction and a bare point dropped.
std::string WithPoint(const std::string& digits, int integerDigits) {
  std::string fraction = digits.substr(static_cast<size_t>(integerDigits));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string out = digits.substr(0, static_cast<size_t>(integerDigits));
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

}  // namespace

long double ReadNotation(std::u16string_view raw) {
  const std::u16string_view text = Trim(raw);
  if (text == u"true") return 1.0L;
  if (text == u"false") return 0.0L;
  const auto plain = ToPlainDecimal(text);
  if (!plain) return std::numeric_limits<long double>::quiet_NaN();
  return std::strtold(plain->c_str(), nullptr);
}

std::optional<std::u16string> RewriteNotation(std::u16string_view raw) {
  const std::u16string_view text = Trim(raw);
  const auto plain = ToPlainDecimal(text);
  if (!plain) return std::nullopt;
  const long double value = std::strtold(plain->c_str(), nullptr);
  std::string out;
  if (value == 0.0L) {
    out = "0";
  } else if (!std::isfinite(value)) {  // beyond the 80-bit range
    out = value < 0 ? "-inf" : "inf";
  } else {
    int group = static_cast<int>(std::floor(std::log10(std::fabs(value)) / 3.0L)) * 3;
    long double mantissa = value / std::pow(10.0L, group);
    // log10 may land a hair off a whole group: keep the mantissa in [1, 1000).
    if (std::fabs(mantissa) >= 1000.0L) { group += 3; mantissa = value / std::pow(10.0L, group); }
    if (std::fabs(mantissa) < 1.0L) { group -= 3; mantissa = value / std::pow(10.0L, group); }
    Significant m = FifteenDigits(mantissa);
    // Rounding to 15 digits can carry the mantissa up to 1000 (999.9999999999999 -> 1k).
    if (m.exponent == 3) {
      group += 3;
      m.exponent = 0;
    }
    const Suffix* suffix = nullptr;
    for (const Suffix& k : kSuffixes)
      if (k.exponent == group) suffix = &k;
    if (group == 0 || suffix) {
      if (m.negative) out += '-';
      out += WithPoint(m.digits, m.exponent + 1);
      if (suffix) out += static_cast<char>(suffix->letter);
    } else {  // beyond the suffixes: d.ddde+XX, as printf's %g writes it
      const Significant v = FifteenDigits(value);
      if (v.negative) out += '-';
      out += WithPoint(v.digits, 1);
      out += v.exponent < 0 ? "e-" : "e+";
      const int magnitude = v.exponent < 0 ? -v.exponent : v.exponent;
      if (magnitude < 10) out += '0';
      out += std::to_string(magnitude);
    }
  }
  return std::u16string(out.begin(), out.end());
}

}  // namespace numlib
