// The controlled step of a transient, chosen as SPICE chooses it: the local truncation error
// of every capacitor's charge and inductor's flux (divided differences of the accepted
// points, trapezoidal with a backward-Euler step after each breakpoint), the step grown at
// most twofold and never above tmax, cut to an eighth when Newton fails, and landing on every
// breakpoint: the corners of the sources' shapes, the end of a time-variable resistor's ramp
// and the stop time. What the step does to the plug-in (mode 5 once per accepted point) is
// the Runner's; this class only proposes and judges.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "circuit/mna_solver.h"
#include "circuit/plugin_side.h"

namespace circuit {

class StepControl {
 public:
  StepControl(const Circuit& c, const Netlist& n, const PluginSide& plugin);

  double Tmax() const { return tmax_; }
  // The least step: below it the run stops (1e-11 of tmax, as ngspice takes it, but not
  // below the rounding of tstop).
  double MinStep() const { return minStep_; }

  struct Attempt {
    double time = 0, step = 0;
    Integration method = Integration::Trapezoidal;
  };
  // The point to try after the last accepted one, at `time`.
  Attempt Propose(double time);
  // The attempt converged: whether its truncation error lets it stand (the next step is then
  // set from the error).
  enum class Verdict { Stands, Again, Stop };
  // Again: to be tried shorter (the step is set); Stop: the step fell below the least one.
  Verdict Judge(const MnaSolver& s, const Attempt& a);
  // The attempt is rejected for another reason: Newton failed (the step is cut to an eighth
  // and the order to one), or `step` is to be tried instead. False when the step has fallen
  // below the least one (after one try at it).
  bool NewtonFailed();
  bool Retry(double step);
  // The operating point at t = 0 starts the history of charges and fluxes; each accepted
  // attempt moves it on.
  void Start(const MnaSolver& s);
  void Accepted(const MnaSolver& s, const Attempt& a);
  // The next step is at most `step` (the heating's bound), but never below HeatingFloor().
  void LimitNext(double step);
  double HeatingFloor() const;
  // Why the last attempt was judged too long: "the truncation error of 'c1' (node 'a', node '0')".
  std::string LimitedBy() const;

 private:
  double NextBreak(double after) const;
  bool Shortened(double before);  // false when the step is below the least twice running
  void Record(const MnaSolver& s);  // the charges and flows of the solved point, newest first
  // The step the truncation error of the attempt allows at `order`, and the branch that sets it.
  double Truncation(const MnaSolver& s, double step, int order, int& branch) const;

  const Circuit& c_;
  StepTolerances tol_;
  int maxOrder_;
  double tstop_, tmax_, minStep_;
  std::vector<double> rampEnds_;
  std::vector<int> reactive_;  // the C and L branches
  // Per reactive branch: the charge (C v) or flux (L i) at the last three accepted points,
  // newest first, and its current (C) or voltage (L) at the last one.
  std::vector<std::array<double, 3>> q_;
  std::vector<double> flow_;
  int history_ = 0;                 // accepted points in q_ (at most 3)
  std::array<double, 2> steps_{};   // the last two accepted steps, newest first
  double delta_, saveDelta_;
  int order_ = 1;
  bool first_ = true, atBreak_ = true, landing_ = false;
  int limitedBy_ = -1;
};

}  // namespace circuit
