// Source values: the formulas SPICE uses for PULSE, SIN and PWL.
#include "circuit/waveform.h"

#include <algorithm>
#include <cmath>

namespace circuit {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void Waveform::Settle(double dt, double tstop) {
  // As SPICE does, a number written as 0 takes the default too (a rise of 0 is one step).
  const auto fill = [&](size_t i, double v) {
    if (numbers.size() <= i) numbers.resize(i + 1, 0), given.resize(i + 1, false);
    if (!given[i] || numbers[i] == 0) numbers[i] = v;
  };
  if (shape == Shape::Pulse) {
    numbers.resize(std::max<size_t>(numbers.size(), 3), 0), given.resize(numbers.size(), false);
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
      const double v1 = n(0), v2 = n(1), td = n(2), tr = n(3), tf = n(4), pw = n(5), per = n(6);
      double x = t - td;
      if (x < 0) return v1;
      if (per > 0 && x > per) x -= per * std::floor(x / per);  // a period's end is still its own, as SPICE has it
      if (x < tr) return v1 + (v2 - v1) * x / tr;
      if (x < tr + pw) return v2;
      if (x < tr + pw + tf) return v2 + (v1 - v2) * (x - tr - pw) / tf;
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
    case Shape::Pulse: {
      const double td = n(2), tr = n(3), tf = n(4), pw = n(5), per = n(6);
      const double offsets[] = {0, tr, tr + pw, tr + pw + tf};
      // The period `after` falls in and its neighbours: a period shorter than the pulse
      // overlaps the next one.
      const double k = per > 0 && after > td ? std::floor((after - td) / per) : 0;
      for (double j = std::max(0.0, k - 1); j <= k + 1; ++j)
        for (double o : offsets) take(td + j * per + o);
      if (!(per > 0))
        for (double o : offsets) take(td + o);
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
