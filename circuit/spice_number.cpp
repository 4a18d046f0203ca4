// The SPICE reading of numbers, scale letters and all.
#include "circuit/spice_number.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace circuit {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The scale at the start of `rest` and its length in characters; 0 length when none.
double Scale(std::string_view rest, size_t& length) {
  const auto starts = [&](const char* word) {
    size_t i = 0;
    for (; word[i]; ++i)
      if (i >= rest.size() || Lower(rest[i]) != word[i]) return false;
    length = i;
    return true;
  };
  if (starts("meg")) return 1e6;
  if (starts("mil")) return 25.4e-6;
  length = rest.empty() ? 0 : 1;
  switch (rest.empty() ? '\0' : Lower(rest[0])) {
    case 'f': return 1e-15;
    case 'p': return 1e-12;
    case 'n': return 1e-9;
    case 'u': return 1e-6;
    case 'm': return 1e-3;
    case 'k': return 1e3;
    case 'g': return 1e9;
    case 't': return 1e12;
    default: length = 0; return 1;
  }
}

}  // namespace

bool ReadSpiceNumber(std::string_view text, double& value) {
  size_t i = 0;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  const size_t intStart = i;
  while (i < text.size() && Digit(text[i])) number += text[i++];
  bool digits = i > intStart;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    const size_t fracStart = i;
    while (i < text.size() && Digit(text[i])) number += text[i++];
    digits = digits || i > fracStart;
  }
  if (!digits) return false;
  // An exponent only when digits follow the e (else "e" is a letter that is ignored).
  if (i < text.size() && Lower(text[i]) == 'e') {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && Digit(text[j])) {
      number += 'e';
      number.append(text.substr(i + 1, j - i - 1));
      while (j < text.size() && Digit(text[j])) number += text[j++];
      i = j;
    }
  }
  size_t scaleLength = 0;
  const double scale = Scale(text.substr(i), scaleLength);
  i += scaleLength;
  // "4k7": the scale stands for the decimal point.
  if (scaleLength && number.find_first_of(".eE") == std::string::npos) {
    std::string fraction;
    while (i < text.size() && Digit(text[i])) fraction += text[i++];
    if (!fraction.empty()) number += "." + fraction;
  }
  for (; i < text.size(); ++i)
    if (!Letter(text[i])) return false;
  char* end = nullptr;
  const double v = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + number.size()) return false;
  value = v * scale;
  return std::isfinite(value);
}

}  // namespace circuit
