// Safeguarded Newton iteration on the node voltage, worked on x = |v| in [0, |Vs|].
#include "kovhost/node_solver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kovhost {

namespace {

// Forward difference of the slope: the current's own rounding (CalOpera's resistance is a
// double) stays far below this relative step, and so does the curvature of a power of 50.
constexpr long double kSlopeStep = 1e-8L;

}  // namespace

NodeSolution SolveNode(const std::function<long double(long double)>& current, long double vs,
                       long double rs, int maxIterations, long double start) {
  NodeSolution s;
  if (rs == 0 || vs == 0) {  // the source alone sets the node; no iteration
    s.outcome = NodeSolution::Outcome::Converged;
    s.voltage = vs;
    return s;
  }
  // Mirrored so that the source is positive: J(x) = sign I(sign x), F(x) = a - x - Rs J(x),
  // which falls as x rises.
  const long double sign = vs < 0 ? -1.0L : 1.0L, a = std::fabs(vs);
  const long double tolerance = kNodeTolerance * a;
  const auto J = [&](long double x) { return sign * current(sign * x); };
  const auto done = [&](NodeSolution::Outcome outcome, long double x, long double f) {
    s.outcome = outcome;
    s.voltage = sign * x;
    s.residual = sign * f;
    return s;
  };

  // The far end first: an element that takes next to no current at the full source is
  // answered there (an open circuit), and one whose current there has the wrong sign (an
  // even power at a negative voltage) has no operating point between 0 and Vs.
  s.iterations = 1;
  const long double fEnd = -rs * J(a);  // F(a)
  if (std::isnan(fEnd)) return done(NodeSolution::Outcome::NotANumber, a, fEnd);
  if (std::fabs(fEnd) <= tolerance) return done(NodeSolution::Outcome::Converged, a, fEnd);
  if (fEnd > 0) return done(NodeSolution::Outcome::NoOperatingPoint, a, fEnd);

  long double lo = 0, hi = a, fLo = a, fHi = fEnd;  // F(0) = a: every law passes the origin
  long double x = sign * start;
  if (!(x > lo && x < hi)) x = a / 2;
  // Progress over two iterations: the bracket halved, or (Newton coming from one side) the
  // residual fell by four.
  const long double far = std::numeric_limits<long double>::infinity();
  long double widthBefore = far, widthTwoBefore = far, residualBefore = far, residualTwoBefore = far;
  while (s.iterations < maxIterations) {
    ++s.iterations;
    const long double j = J(x);
    const long double f = a - x - rs * j;
    if (std::isnan(f)) return done(NodeSolution::Outcome::NotANumber, x, f);
    if (std::fabs(f) <= tolerance) return done(NodeSolution::Outcome::Converged, x, f);
    if (f > 0) lo = x, fLo = f;
    else hi = x, fHi = f;  // an infinite current lands here too
    const long double width = hi - lo;
    if (width <= 4 * std::numeric_limits<long double>::epsilon() * hi) {
      // The bracket is down to a few units in the last place: the better end is the answer
      // when it meets the tolerance within the rounding of the current itself.
      const bool loBetter = std::fabs(fLo) <= std::fabs(fHi);
      const long double best = loBetter ? lo : hi, fBest = loBetter ? fLo : fHi;
      const bool close = std::fabs(fBest) <= 10 * tolerance;
      return done(close ? NodeSolution::Outcome::Converged : NodeSolution::Outcome::NotSettled, best, fBest);
    }

    long double next = std::numeric_limits<long double>::quiet_NaN();
    const bool progress = width <= widthTwoBefore / 2 || std::fabs(f) <= residualTwoBefore / 4;
    widthTwoBefore = widthBefore, widthBefore = width;
    residualTwoBefore = residualBefore, residualBefore = std::fabs(f);
    if (progress && std::isfinite(f)) {
      const long double h = kSlopeStep * x;
      const long double slope = (J(x + h) - j) / h;
      const long double plain = x + f / (1 + rs * slope);
      // The chord step takes the element as the resistance x/J it shows here (CalOpera's):
      // exact for a linear element, also a near short circuit, where the plain step loses
      // everything to the slope's rounding.
      const long double chord = a / (1 + rs * j / x);
      // In u = ln x the residual ln(Rs J) - ln(a - x) of a power law K x^n is nearly the
      // straight line n u + const where the element is the steeper side (its steepness
      // x J'/J, which is n, above x/(a - x)): that step lands where the plain one would shrink
      // x by only (n - 1)/n per iteration coming down from above.
      const long double steepness = j > 0 ? x * slope / j : 0;
      const long double logarithmic =
          x * std::exp(-(std::log(rs * j) - std::log(a - x)) / (steepness + x / (a - x)));
      std::array<long double, 3> order = {plain, chord, logarithmic};
      if (std::fabs(steepness - 1) < 1e-6L) order = {chord, plain, logarithmic};
      else if (steepness > x / (a - x)) order = {logarithmic, plain, chord};
      for (const long double candidate : order)
        if (candidate > lo && candidate < hi) {
          next = candidate;
          break;
        }
    }
    if (!(next > lo && next < hi) || next == x)
      next = lo > 0 && hi > 8 * lo ? std::sqrt(lo * hi) : lo + (hi - lo) / 2;  // geometric over decades
    x = next;
  }
  return done(NodeSolution::Outcome::NotSettled, x, a - x - rs * J(x));
}

}  // namespace kovhost
