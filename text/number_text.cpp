// Formatting in the C locale: a file written here reads the same everywhere.
#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace text {

std::string Number(double v, int significant) {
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
  return std::string(text, r.ptr);
}

std::string Counted(long n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace text
