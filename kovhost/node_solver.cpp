// Safeguarded Newton iteration on the node voltage.
#include "kovhost/node_solver.h"

#include <algorithm>
#include <cmath>

namespace kovhost {

NodeSolution SolveNode(const std::function<long double(long double)>& current, long double vs,
                       long double rs, int maxIterations, long double start) {
  NodeSolution s;
  if (rs == 0 || vs == 0) {  // the source alone sets the node; no iteration
    s.converged = true;
    s.voltage = vs;
    return s;
  }
  long double lo = std::min(0.0L, vs), hi = std::max(0.0L, vs);
  const long double tolerance = 1e-12L * std::fabs(vs);
  long double v = std::clamp(start, lo, hi);
  for (s.iterations = 1; s.iterations <= maxIterations; ++s.iterations) {
    const long double i = current(v);
    const long double residual = (vs - v) / rs - i;
    if (!std::isfinite(residual)) {
      s.voltage = v;
      s.failure = "the element's current is not a number at this voltage";
      return s;
    }
    if (residual == 0) {
      s.converged = true;
      s.voltage = v;
      return s;
    }
    const long double h = 1e-6L * std::max(std::fabs(v), 1e-6L * std::fabs(vs));
    const long double slope = (current(v + h) - i) / h;
    long double next = v + residual / (1 / rs + slope);
    if (std::isfinite(next) && std::fabs(next - v) <= tolerance) {
      s.converged = true;
      s.lastChange = std::fabs(next - v);
      s.voltage = next;
      return s;
    }
    // The residual falls as v rises: a positive one puts the solution above v.
    if (residual > 0) lo = v;
    else hi = v;
    if (!std::isfinite(next) || next <= lo || next >= hi) next = (lo + hi) / 2;
    s.lastChange = std::fabs(next - v);
    v = next;
  }
  s.iterations = maxIterations;
  s.voltage = v;
  s.failure = "the node voltage did not settle";
  return s;
}

}  // namespace kovhost
