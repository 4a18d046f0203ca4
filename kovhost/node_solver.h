// The node voltage of one step: a source Vs with internal resistance Rs driving the element,
// solved for v in (Vs - v)/Rs = I(v) by a Newton iteration kept inside a bracket.
#pragma once

#include <functional>

namespace kovhost {

struct NodeSolution {
  bool converged = false;
  long double voltage = 0;  // across the element, V
  int iterations = 0;
  long double lastChange = 0;  // |v(k) - v(k-1)| of the last iteration, V
  const char* failure = "";    // why, when not converged
};

// `current` gives the element's current for a voltage. A passive element's current grows with
// its voltage, so the solution lies between 0 and Vs; a Newton step that leaves that bracket
// (or is not a number) is replaced by bisection. The slope comes from a small difference.
NodeSolution SolveNode(const std::function<long double(long double)>& current, long double vs,
                       long double rs, int maxIterations, long double start);

}  // namespace kovhost
