// Source values: the formulas SPICE uses for PULSE, SIN and PWL.
#include "circuit/waveform.h"

#include <algorithm>
#include <cmath>

#include "circuit/step_time.h"

namespace circuit {

namespace {
// Computes a source's value at a time from its shape and its list of numbers. Settle runs first,
// once the transient step and end are known, and writes the defaults into `numbers`; At then only
// reads them.
constexpr double kPi = 3.14159265358979323846;
}

void Waveform::Settle(double dt, double tstop) {
  // As SPICE does, a number written as 0 takes the default too (a rise of 0 is one step).
  const auto fill = [&](size_t i, double v) {
    // Both vectors grow together, so `given` can be indexed wherever `numbers` can.
    if (numbers.size() <= i) numbers.resize(i + 1, 0), given.resize(i + 1, false);
    if (!given[i] || numbers[i] == 0) numbers[i] = v;
  };
  if (shape == Shape::Pulse) {
    numbers.resize(std::max<size_t>(numbers.size(), 3), 0), given.resize(numbers.size(), false);
    // With dt 1u and tstop 1m, a pulse written "0 5 0 0 0 10u" gets rise and fall 1u, keeps its
    // width of 10u and gets period 1m.
    fill(3, dt), fill(4, dt), fill(5, tstop), fill(6, tstop);
  } else if (shape == Shape::Sine) {
    fill(2, tstop > 0 ? 1 / tstop : 0);
    numbers.resize(std::max<size_t>(numbers.size(), 6), 0), given.resize(numbers.size(), false);
  }
}

double Waveform::At(double t) const {
  const auto n = [&](size_t i) { return i < numbers.size() ? numbers[i] : 0.0; };
  switch (shape) {
    case Shape::Dc:
      return dc;
    case Shape::Pulse: {
      // The edges are decimal sums of the numbers written (circuit/step_time.h), so that a
      // step's time that is written alike meets an edge exactly: from 0.1 s for 0.2 s ends at
      // 0.3 s, not at 0.30000000000000004 s.
      const double v1 = n(0), v2 = n(1), td = n(2), tr = n(3), tf = n(4), pw = n(5), per = n(6);
      if (t < td) return v1;
      double start = td;  // of the period that holds t
      const double periods = per > 0 ? std::floor((t - td) / per) : 0;
      if (periods >= 1e9) {  // beyond a count of steps: in binary
        start = t - std::fmod(t - td, per);
      } else if (periods > 0) {  // the quotient's rounding may put t one period off
        long k = static_cast<long>(periods);
        if (t < DecimalSum(td, StepTime(0, per, k))) --k;
        else if (t >= DecimalSum(td, StepTime(0, per, k + 1))) ++k;
        start = DecimalSum(td, StepTime(0, per, k));
      } else if (per > 0 && t >= DecimalSum(td, per)) {
        start = DecimalSum(td, per);
      }
      // As SPICE has it, a first pulse that lasts past its period (the width and period both
      // left to tstop) still holds at td + per exactly.
      if (per > 0 && t <= DecimalSum(td, per) && t < DecimalSum(DecimalSum(DecimalSum(td, tr), pw), tf)) start = td;
      const double risen = DecimalSum(start, tr), high = DecimalSum(risen, pw), fallen = DecimalSum(high, tf);
      if (t < risen) return v1 + (v2 - v1) * (t - start) / tr;
      if (t < high) return v2;
      if (t < fallen) return v2 + (v1 - v2) * (t - high) / tf;
      return v1;
    }
    case Shape::Sine: {
      const double vo = n(0), va = n(1), freq = n(2), td = n(3), theta = n(4), phase = n(5) / 360;
      if (t < td) return vo + va * std::sin(2 * kPi * phase);
      const double x = t - td;
      return vo + va * std::exp(-x * theta) * std::sin(2 * kPi * (freq * x + phase));
    }
    case Shape::Pwl: {
      const size_t points = numbers.size() / 2;
      if (points == 0) return 0;
      if (t <= numbers[0]) return numbers[1];
      for (size_t k = 1; k < points; ++k) {
        const double t0 = numbers[2 * k - 2], v0 = numbers[2 * k - 1], t1 = numbers[2 * k], v1 = numbers[2 * k + 1];
        if (t <= t1) return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
      }
      return numbers[2 * points - 1];
    }
  }
  return 0;
}

double Waveform::NextCorner(double after) const {
  const auto n = [&](size_t i) { return i < numbers.size() ? numbers[i] : 0.0; };
  double next = INFINITY;
  const auto take = [&](double t) {
    if (t > after && t < next) next = t;
  };
  switch (shape) {
    case Shape::Dc:
      break;
    case Shape::Pulse: {  // the corners as At places its edges, in decimal sums
      const double td = n(2), tr = n(3), tf = n(4), pw = n(5), per = n(6);
      const auto corners = [&](double start) {
        const double risen = DecimalSum(start, tr), high = DecimalSum(risen, pw);
        for (double c : {start, risen, high, DecimalSum(high, tf)}) take(c);
      };
      // The period `after` falls in and its neighbours: a period shorter than the pulse
      // overlaps the next one.
      const double k = per > 0 && after > td ? std::floor((after - td) / per) : 0;
      if (k >= 1e9) {
        for (double j = k - 1; j <= k + 1; ++j) corners(td + j * per);
      } else {
        for (long j = std::max(0L, static_cast<long>(k) - 1); j <= static_cast<long>(k) + 1 && (per > 0 || j == 0); ++j)
          corners(j == 0 ? td : DecimalSum(td, StepTime(0, per, j)));
      }
      break;
    }
    case Shape::Sine:
      if (n(3) > 0) take(n(3));
      break;
    case Shape::Pwl: {  // the times rise: the first one after `after` by bisection
      size_t lo = 0, hi = numbers.size() / 2;
      while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (numbers[2 * mid] > after) hi = mid;
        else lo = mid + 1;
      }
      if (lo < numbers.size() / 2) take(numbers[2 * lo]);
      break;
    }
  }
  return next;
}

}  // namespace circuit
