// The step's proposals and the truncation error's judgement.
#include "circuit/step_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace circuit {

namespace {

// The error's constants of the trapezoidal rule, by order (ngspice's): backward Euler's
// first step, then the trapezoid's h^3/12.
constexpr double kErrorFactor[] = {0.5, 1.0 / 12};
// A step is kept when the error allows at least this share of it, and the order rises to 2
// when the trapezoid's error allows more than this share.
constexpr double kKeepShare = 0.9, kRaiseShare = 1.05;
// The least step, relative to tmax; the heating never cuts the step below tmax times this.
constexpr double kLeastShare = 1e-11, kHeatingFloor = 1e-2;

}  // namespace

StepControl::StepControl(const Circuit& c, const Netlist& n, const PluginSide& plugin)
    : c_(c), tol_(n.tolerances), maxOrder_(n.method == Integration::BackwardEuler ? 1 : 2), tstop_(n.analysis.tstop) {
  const Analysis& a = n.analysis;
  tmax_ = a.tmax > 0 ? a.tmax : std::min(a.dt, (a.tstop - a.tstart) / 50);
  // Never below the rounding of the times themselves.
  minStep_ = std::max(kLeastShare * tmax_, 8 * a.tstop * std::numeric_limits<double>::epsilon());
  delta_ = std::min(a.tstop / 100, a.dt) / 10;
  saveDelta_ = a.tstop / 50;
  for (size_t b = 0; b < c.branches.size(); ++b) {
    const Branch& br = c.branches[b];
    if (br.type == Branch::Type::Capacitor || br.type == Branch::Type::Inductor) reactive_.push_back(static_cast<int>(b));
    if (br.type == Branch::Type::Plugin && plugin.RampEnd(br.slot) > 0) rampEnds_.push_back(plugin.RampEnd(br.slot));
  }
  q_.assign(reactive_.size(), {0, 0, 0});
  flow_.assign(reactive_.size(), 0);
}

double StepControl::NextBreak(double after) const {
  double next = tstop_;
  for (const Branch& b : c_.branches)
    if (b.type == Branch::Type::VoltageSource || b.type == Branch::Type::CurrentSource)
      next = std::min(next, b.source.NextCorner(after));
  for (double t : rampEnds_)
    if (t > after) next = std::min(next, t);
  return next;
}

StepControl::Attempt StepControl::Propose(double time) {
  if (atBreak_) {
    // The first step after a breakpoint: backward Euler, a tenth of the time to the next
    // one or of the step before (a tenth more at the very start).
    order_ = 1;
    delta_ = std::min(delta_, 0.1 * std::min(saveDelta_, NextBreak(time + minStep_) - time));
    if (first_) delta_ /= 10;
    atBreak_ = false;
  }
  delta_ = std::min(delta_, tmax_);
  const double bp = NextBreak(time + minStep_);
  Attempt a;
  landing_ = time + delta_ >= bp - minStep_;
  if (landing_) {
    saveDelta_ = delta_;
    a.time = bp;
  } else {
    a.time = time + delta_;
  }
  a.step = a.time - time;
  delta_ = a.step;
  a.method = order_ == 1 ? Integration::BackwardEuler : Integration::Trapezoidal;
  return a;
}

double StepControl::Truncation(const MnaSolver& s, double step, int order, int& branch) const {
  double allowed = INFINITY;
  for (size_t k = 0; k < reactive_.size(); ++k) {
    const int b = reactive_[k];
    const Branch& br = c_.branches[static_cast<size_t>(b)];
    const bool capacitor = br.type == Branch::Type::Capacitor;
    const double q = br.value * (capacitor ? s.BranchVoltage(b) : s.BranchCurrent(b));
    const double flow = capacitor ? s.BranchCurrent(b) : s.BranchVoltage(b);
    const double flowTol = tol_.abstol + tol_.reltol * std::max(std::fabs(flow), std::fabs(flow_[k]));
    const double chargeTol = tol_.reltol * std::max(std::max(std::fabs(q), std::fabs(q_[k][0])), tol_.chgtol) / step;
    const double tolerance = std::max(flowTol, chargeTol);
    // The divided differences of order + 1 over the attempt and the accepted points.
    double diff[4] = {q, q_[k][0], q_[k][1], q_[k][2]};
    const double h[3] = {step, steps_[0], steps_[1]};
    double span[3] = {h[0], h[1], h[2]};
    for (int j = order;; --j) {
      for (int i = 0; i <= j; ++i) diff[i] = (diff[i] - diff[i + 1]) / span[i];
      if (j == 0) break;
      for (int i = 0; i < j; ++i) span[i] = span[i + 1] + h[i];
    }
    double del = tol_.trtol * tolerance / std::max(tol_.abstol, kErrorFactor[order - 1] * std::fabs(diff[0]));
    if (order == 2) del = std::sqrt(del);
    if (del < allowed) allowed = del, branch = b;
  }
  return allowed;
}

StepControl::Verdict StepControl::Judge(const MnaSolver& s, const Attempt& a) {
  if (first_) return Verdict::Stands;  // the first point after t = 0 is not judged (nothing to judge it by)
  int branch = -1;
  double next = std::min(2 * a.step, Truncation(s, a.step, order_, branch));
  if (next > kKeepShare * a.step) {
    if (order_ == 1 && maxOrder_ > 1 && history_ >= 3) {
      int unused = -1;
      next = std::min(2 * a.step, Truncation(s, a.step, 2, unused));
      if (next > kRaiseShare * a.step) order_ = 2;
    }
    delta_ = next;
    return Verdict::Stands;
  }
  limitedBy_ = branch;
  delta_ = next;
  return Shortened(a.step) ? Verdict::Again : Verdict::Stop;
}

bool StepControl::Shortened(double before) {
  if (delta_ > minStep_) return true;
  if (before > 2 * minStep_) {  // not yet the least step, give or take the rounding of its time
    delta_ = minStep_;
    return true;
  }
  return false;
}

bool StepControl::NewtonFailed() {
  const double before = delta_;
  delta_ /= 8;
  order_ = 1;
  limitedBy_ = -1;
  return Shortened(before);
}

bool StepControl::Retry(double step) {
  const double before = delta_;
  delta_ = step;
  return Shortened(before);
}

void StepControl::Record(const MnaSolver& s) {
  for (size_t k = 0; k < reactive_.size(); ++k) {
    const int b = reactive_[k];
    const Branch& br = c_.branches[static_cast<size_t>(b)];
    const bool capacitor = br.type == Branch::Type::Capacitor;
    q_[k] = {br.value * (capacitor ? s.BranchVoltage(b) : s.BranchCurrent(b)), q_[k][0], q_[k][1]};
    flow_[k] = capacitor ? s.BranchCurrent(b) : s.BranchVoltage(b);
  }
  history_ = std::min(history_ + 1, 3);
}

void StepControl::Start(const MnaSolver& s) { Record(s); }

void StepControl::Accepted(const MnaSolver& s, const Attempt& a) {
  Record(s);
  steps_ = {a.step, steps_[0]};
  if (landing_) atBreak_ = true;
  first_ = false;
}

void StepControl::LimitNext(double step) { delta_ = std::min(delta_, std::max(step, HeatingFloor())); }

double StepControl::HeatingFloor() const { return kHeatingFloor * tmax_; }

std::string StepControl::LimitedBy() const {
  if (limitedBy_ < 0) return "";
  const Branch& b = c_.branches[static_cast<size_t>(limitedBy_)];
  return "the truncation error of '" + b.name + "' (node '" + c_.nodes[static_cast<size_t>(b.from)] + "', node '" +
         c_.nodes[static_cast<size_t>(b.to)] + "')";
}

}  // namespace circuit
