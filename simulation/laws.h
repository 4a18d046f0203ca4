// The resistance laws of the module's circuit elements, in 80-bit extended precision. Each
// function keeps the order of operations the host's results were fixed with: changing
// x * (a / b) into (x * a) / b moves results by an ulp, and hosts compare runs bit for bit.
//
// They are defined here, inline, because a step calls several of them per element: out of
// line, every long double argument and result went through a 10-byte store and load on the
// stack, which cost more than the arithmetic itself.
#pragma once

#include <cmath>
#include <cstdint>

namespace kovrim::sim {

// Temperature-coefficient scales: a is given in ppm/degC, but the current-only modes were
// fixed with 0.001 and both scales are in use by hosts, so both are kept.
inline constexpr long double kCurrentModeScale = 0.001L;
inline constexpr long double kStepScale = 0.000001L;
inline constexpr long double kKelvinOffset = 273.15L;
inline constexpr long double kTimeVariableFloor = 1.0L;  // ohm

namespace detail {

inline long double WholePower(long double base, int64_t exponent) {
  uint64_t remaining = static_cast<uint64_t>(exponent < 0 ? -exponent : exponent);
  long double result = 1.0L;
  while (remaining != 0) {
    if (remaining & 1u) result *= base;
    remaining >>= 1;
    if (remaining != 0) base *= base;
  }
  return exponent < 0 ? 1.0L / result : result;
}

// A zero or not-a-number coefficient counts as absent.
inline bool Present(long double value) { return value != 0.0L && !std::isnan(value); }

}  // namespace detail

// base^exponent: repeated squaring for a whole exponent with |n| <= 2147483647 (reciprocal
// for a negative one, so a negative base keeps its sign for odd n); otherwise 0 for a base
// of exactly 0 with a fractional exponent, else exp(n ln base).
//
// rint and llrint, not trunc and a cast: for a whole value every rounding gives the same
// integer, and these use the current mode, where trunc and the cast switch the control word
// to truncation and back (two fldcw each, which stall the x87 pipeline).
inline long double Power(long double base, long double exponent) {
  const bool whole = std::rint(exponent) == exponent;
  if (whole && std::fabs(exponent) <= 2147483647.0L)
    return detail::WholePower(base, std::llrint(exponent));
  if (!whole && base == 0.0L) return 0.0L;
  return std::exp(exponent * std::log(base));
}

// Kind 0: the current V (1 + c a Ta) / ((1 + c a T) R0), and the resistance
// R0 (1 + c a T) / (1 + c a Ta), so R0 is the resistance at the ambient temperature.
inline long double StandardCurrent(long double v, long double r0, long double a, long double t,
                                   long double ta, long double scale) {
  return v * (1.0L + scale * a * ta) / ((1.0L + scale * a * t) * r0);
}

inline long double StandardResistance(long double r0, long double a, long double t,
                                      long double ta, long double scale) {
  return r0 * (1.0L + scale * a * t) / (1.0L + scale * a * ta);
}

// Kind 3: R = R0 exp(B (1/(Ta + 273.15) - 1/(T + 273.15))). The exponent's sign is the
// one hosts were fixed with: with B > 0 the resistance rises as the instance warms.
inline long double ThermistorCurrent(long double v, long double r0, long double b, long double t,
                                     long double ta) {
  return v / (r0 * std::exp(b * (1.0L / (ta + kKelvinOffset) - 1.0L / (t + kKelvinOffset))));
}

inline long double ThermistorResistance(long double r0, long double b, long double t,
                                        long double ta) {
  return std::exp(b * (1.0L / (ta + kKelvinOffset) - 1.0L / (t + kKelvinOffset))) * r0;
}

// Kind 4: I = K V^n; its chord resistance V / (K V^n).
inline long double VaristorCurrent(long double v, long double k, long double n) {
  return k * Power(v, n);
}

inline long double VaristorResistance(long double v, long double k, long double n) {
  return v / (k * Power(v, n));
}

// Kind 5: a linear ramp between 1 ohm and Rt = R0 (1 + c a T) / (1 + c a Ta) over the time
// span ts, from 1 ohm up (or from Rt down when `decreasing` is exactly 1.0). The 1-ohm floor
// is applied first, then the cap at Rt, so an Rt below 1 ohm wins.
inline long double TimeVariableResistance(long double r0, long double a, long double t,
                                          long double ta, long double scale, long double time,
                                          long double ts, long double decreasing) {
  const long double rt = StandardResistance(r0, a, t, ta, scale);
  long double x = decreasing == 1.0L ? (1.0L - time / ts) * rt : (time / ts) * rt;
  if (!(x >= kTimeVariableFloor)) x = kTimeVariableFloor;  // a NaN lands on the floor too
  if (!(rt >= x)) x = rt;
  return x;
}

// Its current at voltage v through its resistance r from TimeVariableResistance.
inline long double TimeVariableCurrent(long double v, long double r) { return v / r; }

// The destruction test: a rating of 0 or NaN disables it; only a power strictly above counts.
inline bool ExceedsRating(long double power, long double rating) {
  return detail::Present(rating) && power > rating;
}

// One backward-Euler step of tau dT/dt = (Ta - T) + P / (h S) with step dt. Returns false
// (temperature unchanged) when h, then S, is 0 or not a number.
inline bool NewtonHeating(long double power, long double h, long double s, long double tau,
                          long double dt, long double ta, long double& temperature) {
  if (!detail::Present(h) || !detail::Present(s)) return false;
  const long double span = dt + tau;
  temperature = power * dt / (h * s * span) + (ta * dt + temperature * tau) / span;
  return true;
}

// The thermistor's steady-state temperature Ta + P Rth, without memory of the previous one.
inline long double ThermistorTemperature(long double power, long double rth, long double ta) {
  return ta + power * rth;
}

}  // namespace kovrim::sim
