// The node voltage of one step: a source Vs with internal resistance Rs driving the element,
// solved for v in Vs - v = Rs I(v). Win32-free, so that other hosts of the plug-in use it too.
#pragma once

#include <functional>

namespace kovhost {

// The residual Vs - v - Rs I(v) a solution may leave, relative to |Vs|.
inline constexpr long double kNodeTolerance = 1e-13L;

struct NodeSolution {
  enum class Outcome {
    Converged,
    NotSettled,        // the iteration limit came first
    NotANumber,        // the element's current is not a number at some voltage
    NoOperatingPoint,  // between 0 and Vs the element's current never meets the source's
  };
  Outcome outcome = Outcome::NotSettled;
  long double voltage = 0;   // across the element, V (the last iterate when not converged)
  long double residual = 0;  // Vs - v - Rs I(v) there, V
  int iterations = 0;        // evaluations of the residual, each with its slope

  bool Converged() const { return outcome == Outcome::Converged; }
};

// `current` gives the element's current for a voltage. A passive element's current has the
// sign of its voltage and grows with it, so the solution lies between 0 and Vs: a bracket
// that every iterate narrows. Each iteration takes the Newton step that suits the element's
// steepness here (in the logarithms for a power law, the chord for a linear element, else
// the plain one), and bisects when none falls inside the bracket or when two iterations
// neither halved the bracket nor quartered the residual.
// `start` (the previous step's voltage) is the first guess.
NodeSolution SolveNode(const std::function<long double(long double)>& current, long double vs,
                       long double rs, int maxIterations, long double start);

}  // namespace kovhost
