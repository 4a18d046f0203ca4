// Formatting in the C locale: a file written here reads the same everywhere.
#include "text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace text {

namespace {

// SI prefixes from femto (10^-15) to tera (10^12), by the power of 1000.
const char* const kPrefixes[] = {"f", "p", "n", "µ", "m", "", "k", "M", "G", "T"};
// These bounds must match the table: -5 is index 0 and 4 is index 9, the last.
constexpr int kLowestThousand = -5, kHighestThousand = 4;

}  // namespace

std::string Number(double v, int significant) {
  // Spelled out here because C libraries differ in how they print these, such as "-nan".
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", significant, v);
  return text;
}

std::string RoundTripNumber(double v) {
  if (std::isnan(v)) return "";
  char text[32];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
  // to_chars writes no terminating zero, so r.ptr marks the end. The longest result, 24
  // characters, fits.
  return std::string(text, r.ptr);
}

std::string Counted(long n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

int ThousandOf(double magnitude) {
  // Written as a negation so that a NaN is caught too.
  if (!(magnitude > 0) || !std::isfinite(magnitude)) return 0;
  // 4700 gives 1.22, so 1; 0.02 gives -0.57, so -1. The small addend keeps an exact power of 1000
  // from falling a step when the logarithm comes out slightly low.
  const int k = static_cast<int>(std::floor(std::log10(magnitude) / 3 + 1e-9));
  return std::clamp(k, kLowestThousand, kHighestThousand);
}

// `thousand` must lie within -5 to 4, as ThousandOf returns it, since it indexes the table
// unchecked.
std::string WithPrefix(const std::string& number, int thousand, const std::string& unit) {
  return number + " " + kPrefixes[thousand - kLowestThousand] + unit;
}

std::string Engineering(double v, const std::string& unit, int significant) {
  if (std::isnan(v)) return "not a number";
  if (std::isinf(v)) return (v > 0 ? "∞ " : "−∞ ") + unit;
  // Catches -0 as well, which %g would print with its sign.
  if (v == 0) return "0 " + unit;
  const double magnitude = std::fabs(v);
  char text[48];
  if (magnitude >= 1e15 || magnitude < 1e-15) {
    std::snprintf(text, sizeof text, "%.*g", significant, v);
    return std::string(text) + " " + unit;
  }
  const int thousand = ThousandOf(magnitude);
  // Scales v itself, so the sign stays: -0.02 A has thousand -1 and becomes "-20 mA".
  std::snprintf(text, sizeof text, "%.*g", significant, v / std::pow(1000.0, thousand));
  return WithPrefix(text, thousand, unit);
}

}  // namespace text
