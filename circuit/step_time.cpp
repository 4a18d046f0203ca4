// A time's shortest decimal text is m·10^e with m a whole number; sums and products of such
// numbers are exact in whole numbers below 2^53, and scaling by the exact power 10^|e|
// (|e| ≤ 22) rounds once.
#include "circuit/step_time.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/number_text.h"

namespace circuit {

namespace {

// v as digits and a decimal exponent: 0.05 gives 5 and -2; false for what has no such form.
bool DecimalParts(double v, int64_t& digits, int& exponent) {
  const std::string text = text::RoundTripNumber(v);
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
  if (mantissa.size() > 18) return false;  // with its sign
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

// whole·10^exponent rounded once, for |whole| below 2^53 (whole is exact) and |exponent| ≤ 22;
// false otherwise.
bool Scaled(double whole, int exponent, double& out) {
  if (!(std::fabs(whole) < kExact) || exponent < -22 || exponent > 22) return false;
  const double power = PowerOfTen(std::abs(exponent));
  out = exponent < 0 ? whole / power : whole * power;
  return true;
}

}  // namespace

double StepTime(double start, double dt, long k) {
  int64_t digits = 0;
  int exponent = 0;
  double product = static_cast<double>(k) * dt;
  if (DecimalParts(dt, digits, exponent)) Scaled(static_cast<double>(k) * static_cast<double>(digits), exponent, product);
  return start + product;
}

double DecimalSum(double a, double b) {
  int64_t da = 0, db = 0;
  int ea = 0, eb = 0;
  if (a == 0 || b == 0 || !DecimalParts(a, da, ea) || !DecimalParts(b, db, eb)) return a + b;
  // Both on the smaller exponent: each stays exact while below 2^53.
  const int e = ea < eb ? ea : eb;
  if (ea - e > 22 || eb - e > 22) return a + b;
  const double wa = static_cast<double>(da) * PowerOfTen(ea - e), wb = static_cast<double>(db) * PowerOfTen(eb - e);
  double sum = a + b;
  if (std::fabs(wa) < kExact && std::fabs(wb) < kExact) Scaled(wa + wb, e, sum);
  return sum;
}

}  // namespace circuit
