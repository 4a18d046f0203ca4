// One point of a circuit solved by modified nodal analysis: the node voltages and the
// currents of the voltage sources and inductors as unknowns, the matrix in Eigen's sparse
// form, factored by a sparse LDL^T (the sparse LU where that fails), and Newton-Raphson over
// the plug-in's elements. A steep element (a varistor) is limited in the logarithm of its
// voltage; a point that does not converge is solved on the load line of its steep element
// when it has one alone (which also shows where there is no solution), else tried again with
// gmin stepping, then with source stepping.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "circuit/plugin_side.h"

namespace circuit {

struct PointInput {
  double time = 0;   // s: the sources' and the plug-in's time
  bool dc = true;    // an operating point: C open, L a short
  double dt = 0;     // s, the step of a transient point
  Integration method = Integration::Trapezoidal;
  double scale = 1;  // of every independent source (source stepping)
  double gmin = 0;   // S from every node to ground (gmin stepping)
  bool fallbacks = true;  // gmin and source stepping when Newton fails (a controlled step shrinks instead)
};

struct PointOutcome {
  // NoSolution: the engine's own check showed that the point has none (not a Newton that
  // failed, which is NotConverged).
  enum class Result { Converged, NotConverged, Singular, NotANumber, NoSolution } result = Result::NotConverged;
  int iterations = 0;  // Newton iterations, fallbacks included
  std::string what;    // for the failures: the nodes or the element, in words
  // The aids the point needed, counted as they serve (what a test or a log asks of a hard point).
  enum class Fallback { None, LoadLine, GminStepping, SourceStepping } fallback = Fallback::None;  // the one that found it
  int fallbackStages = 0;  // the levels of gmin or of the sources that fallback solved
  int limitedSteps = 0;    // steps of steep elements limited in the logarithm or pulled back
  bool sparseLu = false;   // the sparse LU factors: an LDL^T pivot or residual failed, here or
                           // before (at a DC point: until the transient starts)
  bool Converged() const { return result == Result::Converged; }
};

// A failed point in words, for a message: "singular matrix at node 'b'", "no solution: ..."
// (shown, or where the law has no current), "no convergence: ..." (Newton and its fallbacks
// gave up, which shows nothing about a solution).
std::string FailureText(const PointOutcome& o);

// Convergence: every unknown moved by less than this, relative (plus the same share of the
// largest unknown of its sort, and 1e-15 absolute), in the last iteration.
inline constexpr double kRelativeTolerance = 1e-12;

class MnaSolver {
 public:
  MnaSolver(const Circuit& circuit, PluginSide& plugin);
  ~MnaSolver();

  // The value the swept source of .dc takes in place of its own.
  void SetSweep(int branch, double value) { sweptBranch_ = branch, sweptValue_ = value; }

  // Solves the point from the present solution (the previous point's), with the fallbacks.
  PointOutcome Solve(const PointInput& in, int maxIterations);

  double NodeVoltage(int node) const { return node == 0 ? 0 : x_[static_cast<size_t>(node - 1)]; }
  double BranchVoltage(int b) const;
  // The current of a branch at the solved point, but for a plug-in element (whose current
  // is the one mode 5 commits).
  double BranchCurrent(int b) const;
  double SourceValue(int b) const;

  // The point is accepted: the capacitors' and inductors' history moves on to it.
  void Accept();
  // What the next point starts from: the solution and the capacitors' and inductors'
  // history. A step the controlled transient rejects is undone by restoring it.
  struct State {
    std::vector<double> x, vdev, vPrev, iPrev;
  };
  State Save() const;
  void Restore(const State& s);
  // The time spent in the factorisations and their solves so far, s (the benchmark's split
  // of the host's time between the library and the engine's own work).
  double FactorSeconds() const;

 private:
  struct Impl;
  PointOutcome Newton(const PointInput& in, int maxIterations);
  PointOutcome LoadLine(const PointInput& in, int maxIterations);
  void StampLinear(const PointInput& in);
  std::string UnknownName(int u) const;
  std::string SingularUnknowns() const;
  const Circuit& c_;
  PluginSide& plugin_;
  std::unique_ptr<Impl> impl_;
  std::vector<double> x_;
  int sweptBranch_ = -1;
  double sweptValue_ = 0;
};

}  // namespace circuit
