// The value of an independent source over time, as SPICE writes it: a DC value, PULSE, SIN
// or PWL. Defaults that SPICE takes from the transient analysis (rise and fall times, the
// pulse width and period, the sine's frequency) are filled in by Settle.
#pragma once

#include <vector>

namespace circuit {

struct Waveform {
  enum class Shape { Dc, Pulse, Sine, Pwl } shape = Shape::Dc;
  bool hasDc = false;  // a DC value was written (for .op and .dc)
  double dc = 0;
  // PULSE: v1 v2 td tr tf pw per; SIN: vo va freq td theta phase; PWL: t1 v1 t2 v2 ...
  std::vector<double> numbers;
  std::vector<bool> given;  // which numbers were written (PULSE and SIN)

  // The defaults of the missing PULSE and SIN numbers (and of those written 0, as SPICE
  // reads them), from the step and end of .tran: rise and fall dt, width and period tstop,
  // frequency 1/tstop.
  void Settle(double dt, double tstop);
  double At(double t) const;
  // The first corner of the shape later than `after` (a breakpoint of the controlled step:
  // each corner of every period of PULSE, each point of PWL, the delay of SIN), or infinity.
  double NextCorner(double after) const;
  // The value for .op and .dc: the DC value, else the value at t = 0.
  double Dc() const { return hasDc || shape == Shape::Dc ? dc : At(0); }
};

}  // namespace circuit
