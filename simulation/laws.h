// The resistance laws of the module's circuit elements, in 80-bit extended precision. Each
// function keeps the order of operations the host's results were fixed with: changing
// x * (a / b) into (x * a) / b moves results by an ulp, and hosts compare runs bit for bit.
#pragma once

namespace kovrim::sim {

// Temperature-coefficient scales: a is given in ppm/degC, but the current-only modes were
// fixed with 0.001 and both scales are in use by hosts, so both are kept.
inline constexpr long double kCurrentModeScale = 0.001L;
inline constexpr long double kStepScale = 0.000001L;
inline constexpr long double kKelvinOffset = 273.15L;
inline constexpr long double kTimeVariableFloor = 1.0L;  // ohm

// base^exponent: repeated squaring for a whole exponent with |n| <= 2147483647 (reciprocal
// for a negative one, so a negative base keeps its sign for odd n); otherwise 0 for a base
// of exactly 0 with a fractional exponent, else exp(n ln base).
long double Power(long double base, long double exponent);

// Kind 0: the current V (1 + c a Ta) / ((1 + c a T) R0), and the resistance
// R0 (1 + c a T) / (1 + c a Ta), so R0 is the resistance at the ambient temperature.
long double StandardCurrent(long double v, long double r0, long double a, long double t,
                            long double ta, long double scale);
long double StandardResistance(long double r0, long double a, long double t, long double ta,
                               long double scale);

// Kind 3: R = R0 exp(B (1/(Ta + 273.15) - 1/(T + 273.15))). The exponent's sign is the
// one hosts were fixed with: with B > 0 the resistance rises as the instance warms.
long double ThermistorCurrent(long double v, long double r0, long double b, long double t,
                              long double ta);
long double ThermistorResistance(long double r0, long double b, long double t, long double ta);

// Kind 4: I = K V^n; its chord resistance V / (K V^n).
long double VaristorCurrent(long double v, long double k, long double n);
long double VaristorResistance(long double v, long double k, long double n);

// Kind 5: a linear ramp between 1 ohm and Rt = R0 (1 + c a T) / (1 + c a Ta) over the time
// span ts, from 1 ohm up (or from Rt down when `decreasing` is exactly 1.0). The 1-ohm floor
// is applied first, then the cap at Rt, so an Rt below 1 ohm wins.
long double TimeVariableResistance(long double r0, long double a, long double t, long double ta,
                                   long double scale, long double time, long double ts,
                                   long double decreasing);
long double TimeVariableCurrent(long double v, long double r0, long double a, long double t,
                                long double ta, long double scale, long double time,
                                long double ts, long double decreasing);

// The destruction test: a rating of 0 or NaN disables it; only a power strictly above counts.
bool ExceedsRating(long double power, long double rating);

// One backward-Euler step of tau dT/dt = (Ta - T) + P / (h S) with step dt. Returns false
// (temperature unchanged) when h, then S, is 0 or not a number.
bool NewtonHeating(long double power, long double h, long double s, long double tau,
                   long double dt, long double ta, long double& temperature);

// The thermistor's steady-state temperature Ta + P Rth, without memory of the previous one.
long double ThermistorTemperature(long double power, long double rth, long double ta);

}  // namespace kovrim::sim
