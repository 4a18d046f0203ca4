// dt's shortest decimal text is m·10^-e with m a whole number; k·m is exact below 2^53, and
// dividing it by the exact power 10^e (e ≤ 22) rounds once.
#include "kovhost/step_time.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/number_text.h"

namespace kovhost {

namespace {

// dt as digits and a decimal exponent: 0.05 gives 5 and -2; false for what has no such form.
bool DecimalParts(double dt, int64_t& digits, int& exponent) {
  const std::string text = text::RoundTripNumber(dt);
  if (text.empty() || text == "inf" || text == "-inf") return false;
  std::string mantissa = text;
  exponent = 0;
  const size_t e = text.find_first_of("eE");
  if (e != std::string::npos) {
    mantissa = text.substr(0, e);
    exponent = std::atoi(text.c_str() + e + 1);
  }
  const size_t point = mantissa.find('.');
  if (point != std::string::npos) {
    exponent -= static_cast<int>(mantissa.size() - point - 1);
    mantissa.erase(point, 1);
  }
  if (mantissa.size() > 17) return false;
  digits = std::strtoll(mantissa.c_str(), nullptr, 10);
  return true;
}

constexpr double kExact = 9007199254740992.0;  // 2^53

// 10^n for n from 0 to 22, each exact: 5^22 needs fewer than 53 bits.
double PowerOfTen(int n) {
  double p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

double StepTime(double start, double dt, long k) {
  int64_t digits = 0;
  int exponent = 0;
  double product = static_cast<double>(k) * dt;
  if (DecimalParts(dt, digits, exponent) && exponent >= -22 && exponent <= 22) {
    const double whole = static_cast<double>(k) * static_cast<double>(digits);
    if (std::fabs(whole) < kExact) {
      const double power = PowerOfTen(std::abs(exponent));
      product = exponent < 0 ? whole / power : whole * power;
    }
  }
  return start + product;
}

}  // namespace kovhost
