// The resistance laws, power operation, destruction test and thermal models.
#include "simulation/laws.h"

#include <cmath>
#include <cstdint>

namespace kovrim::sim {

namespace {

// Takes the exponent's bits from the lowest up, squaring base for each. For 2^5 (binary 101)
// result becomes 2, base goes to 4 and then 16, and result ends at 32. An exponent of 0 skips the
// loop and gives 1 for any base.
long double WholePower(long double base, int64_t exponent) {
  uint64_t remaining = static_cast<uint64_t>(exponent < 0 ? -exponent : exponent);
  long double result = 1.0L;
  while (remaining != 0) {
    if (remaining & 1u) result *= base;
    remaining >>= 1;
    // No squaring after the last bit: its value would go unused and could overflow needlessly.
    if (remaining != 0) base *= base;
  }
  return exponent < 0 ? 1.0L / result : result;
}

// A zero or not-a-number coefficient counts as absent.
bool Present(long double value) { return value != 0.0L && !std::isnan(value); }

}  // namespace

long double Power(long double base, long double exponent) {
  const bool whole = std::trunc(exponent) == exponent;
  // The limit keeps the cast in range and the loop within 31 rounds; an infinite exponent passes
  // the trunc test but fails here and goes to exp and log.
  if (whole && std::fabs(exponent) <= 2147483647.0L)
    return WholePower(base, static_cast<int64_t>(exponent));
  if (!whole && base == 0.0L) return 0.0L;
  return std::exp(exponent * std::log(base));
}

// With v 10, r0 100, a 1000, scale 0.000001, ta 25 and t 125 this is 10 * 1.025 / (1.125 * 100),
// about 0.0911.
long double StandardCurrent(long double v, long double r0, long double a, long double t,
                            long double ta, long double scale) {
  return v * (1.0L + scale * a * ta) / ((1.0L + scale * a * t) * r0);
}

// The same values give 100 * 1.125 / 1.025, about 109.8.
long double StandardResistance(long double r0, long double a, long double t, long double ta,
                               long double scale) {
  return r0 * (1.0L + scale * a * t) / (1.0L + scale * a * ta);
}

// At t equal to ta the exponent is 0 and the current is v / r0.
long double ThermistorCurrent(long double v, long double r0, long double b, long double t,
                              long double ta) {
  return v / (r0 * std::exp(b * (1.0L / (ta + kKelvinOffset) - 1.0L / (t + kKelvinOffset))));
}

long double ThermistorResistance(long double r0, long double b, long double t, long double ta) {
  return std::exp(b * (1.0L / (ta + kKelvinOffset) - 1.0L / (t + kKelvinOffset))) * r0;
}

// For a negative v, an odd whole n keeps the current's sign and an even one makes it that of k.
long double VaristorCurrent(long double v, long double k, long double n) {
  return k * Power(v, n);
}

long double VaristorResistance(long double v, long double k, long double n) {
  return v / (k * Power(v, n));
}

// With rt 100 and ts 10, time 3 gives 30 rising or 70 falling. At time 12 the ramp would give 120
// or -20, which the two limits turn into 100 and 1.
long double TimeVariableResistance(long double r0, long double a, long double t, long double ta,
                                   long double scale, long double time, long double ts,
                                   long double decreasing) {
  const long double rt = StandardResistance(r0, a, t, ta, scale);
  long double x = decreasing == 1.0L ? (1.0L - time / ts) * rt : (time / ts) * rt;
  if (!(x >= kTimeVariableFloor)) x = kTimeVariableFloor;  // a NaN lands on the floor too
  // Written as a negated test so that a NaN rt replaces the floor and reaches the caller.
  if (!(rt >= x)) x = rt;
  return x;
}

long double TimeVariableCurrent(long double v, long double r0, long double a, long double t,
                                long double ta, long double scale, long double time,
                                long double ts, long double decreasing) {
  return v / TimeVariableResistance(r0, a, t, ta, scale, time, ts, decreasing);
}

// Without the Present test a rating of 0 would count every positive power as exceeding it.
bool ExceedsRating(long double power, long double rating) {
  return Present(rating) && power > rating;
}

// temperature is both the previous value and the result. With power 2, h * s 0.1, tau 9, dt 1, and
// ta and temperature both 20, it becomes 2 / (0.1 * 10) + (20 + 180) / 10 = 22.
bool NewtonHeating(long double power, long double h, long double s, long double tau,
                   long double dt, long double ta, long double& temperature) {
  if (!Present(h) || !Present(s)) return false;
  const long double span = dt + tau;
  temperature = power * dt / (h * s * span) + (ta * dt + temperature * tau) / span;
  return true;
}

// Power 5 and rth 10 at ta 25 give 75 at once, whatever the step length.
long double ThermistorTemperature(long double power, long double rth, long double ta) {
  return ta + power * rth;
}

}  // namespace kovrim::sim
