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

// Parses a number of the notation into a plain ASCII decimal for strtold, which rounds
// correctly to the 80-bit format.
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
    out += '.';
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      out += static_cast<char>(text[i++]);
      ++fracDigits;
    }
  } else if (i < text.size() && intDigits > 0 && i + 1 < text.size() && IsDigit(text[i + 1])) {
    if (auto e = SuffixExponent(text[i])) {  // 4k7
      extraExponent = *e;
      suffixAsPoint = true;
      out += '.';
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
  out += std::to_string(exponent + extraExponent);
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
  char buffer[64];
  if (value == 0.0L || !std::isfinite(value)) {
    std::snprintf(buffer, sizeof buffer, "%.15Lg", value == 0.0L ? 0.0L : value);
  } else {
    int group = static_cast<int>(std::floor(std::log10(std::fabs(value)) / 3.0L)) * 3;
    long double mantissa = value / std::pow(10.0L, group);
    // log10 may land a hair off a whole group: keep the mantissa in [1, 1000).
    if (std::fabs(mantissa) >= 1000.0L) { group += 3; mantissa = value / std::pow(10.0L, group); }
    if (std::fabs(mantissa) < 1.0L) { group -= 3; mantissa = value / std::pow(10.0L, group); }
    char mantissaText[48];
    std::snprintf(mantissaText, sizeof mantissaText, "%.15Lg", mantissa);
    // Rounding to 15 digits can carry the mantissa up to 1000 (999.9999999999999 -> 1000).
    if (std::string_view(mantissaText) == "1000" || std::string_view(mantissaText) == "-1000") {
      group += 3;
      std::snprintf(mantissaText, sizeof mantissaText, "%s1", value < 0 ? "-" : "");
    }
    const Suffix* suffix = nullptr;
    for (const Suffix& s : kSuffixes)
      if (s.exponent == group) suffix = &s;
    if (group == 0) {
      std::snprintf(buffer, sizeof buffer, "%s", mantissaText);
    } else if (suffix) {
      std::snprintf(buffer, sizeof buffer, "%s%c", mantissaText, static_cast<char>(suffix->letter));
    } else {
      std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
    }
  }
  std::u16string result;
  for (const char* p = buffer; *p; ++p) result += static_cast<char16_t>(*p);
  return result;
}

}  // namespace numlib
