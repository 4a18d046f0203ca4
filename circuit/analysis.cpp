// The point loop of the three analyses.
#include "circuit/analysis.h"

#include <algorithm>
#include <cmath>

#include "circuit/chain_rating.h"
#include "circuit/step_time.h"
#include "text/number_text.h"

namespace circuit {

// Runs an analysis point by point. The runner turns its counter into a time or a source value, has
// the solver find the voltages there, commits them to the plug-in, and then builds the row from
// the solver's voltages and the currents the commit returned. That order matters: the row needs
// the committed currents, and the solver may move on to the next step only after the row is built.
// A point without a solution stops the runner for good, and its index and cause stay in the end
// record. RunAll is the same loop with a sink in place of a caller.
std::string FirstHeading(const Netlist& n) {
  switch (n.analysis.type) {
    case Analysis::Type::Dc: return n.analysis.source;
    case Analysis::Type::Tran: return "time";
    default: return "op";
  }
}

namespace {

// Newton iterations of a controlled step before it is cut to an eighth (the fallbacks wait
// for the least step).
constexpr int kStepIterations = 25;
// A plug-in element's power that crosses its rating is found by a point at most this share
// of tmax after the crossing.
constexpr double kRatingResolution = 1e-3;

// Rows (or fixed points) on the grid start + k step up to `stop`; the last one when `stop`
// is off the grid is `stop` itself.
long GridCount(double span, double step) { return static_cast<long>(std::floor(span / step + 1e-9)) + 1; }
bool OffGrid(double span, double step) { return span - static_cast<double>(GridCount(span, step) - 1) * step > 1e-9 * step; }

}  // namespace

long PlannedPoints(const Analysis& a) {
  switch (a.type) {
    case Analysis::Type::Dc: return GridCount(a.stop - a.start, a.step);
    case Analysis::Type::Tran: return GridCount(a.tstop - a.tstart, a.dt) + (OffGrid(a.tstop - a.tstart, a.dt) ? 1 : 0);
    case Analysis::Type::Op: return 1;
    default: return 0;
  }
}

double RowTime(const Analysis& a, long k) {
  if (k >= GridCount(a.tstop - a.tstart, a.dt)) return a.tstop;
  const double t = DecimalSum(a.tstart, StepTime(0, a.dt, k));  // in decimal, as the sources' edges are
  if (a.fixed) return t;  // a fixed row is its point's k dt, to the last bit
  return a.tstop - t <= 1e-9 * a.dt ? a.tstop : t;  // the run's last point is tstop itself
}

Runner::Runner(const Circuit& c, const Netlist& n, const std::vector<Column>& columns, PluginSide& plugin,
               int maxIterations)
    : c_(c), n_(n), columns_(columns), plugin_(plugin), maxIterations_(maxIterations), solver_(c, plugin),
      committed_(c.branches.size(), 0), planned_(PlannedPoints(n.analysis)) {
  for (size_t b = 0; b < c.branches.size(); ++b)
    if (c.branches[b].type == Branch::Type::Plugin) {
      pluginBranches_.push_back(static_cast<int>(b));
      slots_.push_back(c.branches[b].slot);
      ratings_.push_back(plugin.PowerRating(c.branches[b].slot));
    }
  lastPower_.assign(pluginBranches_.size(), 0);
  for (const Column& col : columns) temperatureColumns_ = temperatureColumns_ || col.type == Probe::Type::Temperature;
  if (n.analysis.type == Analysis::Type::Dc) sweptBranch_ = c.FindBranch(n.analysis.source);
  if (n.analysis.type == Analysis::Type::Tran && !n.analysis.fixed) control_ = std::make_unique<StepControl>(c, n, plugin);
  before_.index = last_.index = -1;
}

double Runner::ValueOf(const Column& col, const std::vector<long double>& temps) const {
  // A plug-in element's current is the one mode 5 returned, so ValueOf gives this point's value
  // only after Next has stored the commit.
  const auto current = [&](int b) {
    return c_.branches[static_cast<size_t>(b)].type == Branch::Type::Plugin ? committed_[static_cast<size_t>(b)]
                                                                             : solver_.BranchCurrent(b);
  };
  switch (col.type) {
    case Probe::Type::Voltage: return solver_.NodeVoltage(col.a) - solver_.NodeVoltage(col.b);
    case Probe::Type::Current: return current(col.a);
    case Probe::Type::Resistance: return solver_.BranchVoltage(col.a) / current(col.a);
    // The temperatures passed in were read before the commit, so the column shows what the point
    // was solved with, not what mode 5 wrote afterwards.
    case Probe::Type::Temperature: return static_cast<double>(temps[static_cast<size_t>(col.instance)]);
    case Probe::Type::Power: {
      if (col.branch >= 0) return std::fabs(solver_.BranchVoltage(col.branch) * current(col.branch));
      // Magnitudes are added per element, so elements whose v i differ in sign do not cancel: 2 W
      // and -3 W give 5 W.
      double p = 0;
      for (int b : c_.instances[static_cast<size_t>(col.instance)].branches)
        p += std::fabs(solver_.BranchVoltage(b) * current(b));
      return p;
    }
  }
  return 0;
}

void Runner::Commit(long index, double time, double step, bool isothermal, RunPoint& point,
                      std::vector<RunMessage>& messages) {
  // The temperatures the point was solved at: fetched (a copy of every instance's) only when
  // an isothermal point puts them back or a column shows them.
  std::vector<long double> temps;
  if (isothermal || temperatureColumns_) temps = plugin_.Temperatures();
  std::vector<double>& voltages = commitVoltages_;
  std::vector<double>& currents = commitCurrents_;
  voltages.resize(pluginBranches_.size());
  for (size_t i = 0; i < pluginBranches_.size(); ++i) voltages[i] = solver_.BranchVoltage(pluginBranches_[i]);
  std::vector<PluginMessage> arrived;
  plugin_.Commit(slots_, voltages, time, step, currents, arrived);
  for (size_t i = 0; i < pluginBranches_.size() && i < currents.size(); ++i) {
    committed_[static_cast<size_t>(pluginBranches_[i])] = currents[i];
    lastPower_[i] = std::fabs(voltages[i] * currents[i]);
  }
  if (isothermal) plugin_.SetTemperatures(temps);
  point.index = index;
  point.time = time;
  point.step = step;
  // A controlled transient's point shows the temperature at its time, the one mode 5 heated
  // it to over the step that ends there; the fixed step's and the isothermal points' show the
  // one in effect during the point.
  const std::vector<long double> shown = control_ && !isothermal ? plugin_.Temperatures() : temps;
  point.values.resize(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i) point.values[i] = ValueOf(columns_[i], shown);
  solver_.Accept();  // after the values: a capacitor's current is the one of this step
  for (const PluginMessage& m : arrived) {
    std::string instance;
    double power = 0;
    for (int b : pluginBranches_)
      if (c_.branches[static_cast<size_t>(b)].slot == m.slot) {
        instance = c_.instances[static_cast<size_t>(c_.branches[static_cast<size_t>(b)].instance)].name;
        power = std::fabs(solver_.BranchVoltage(b) * committed_[static_cast<size_t>(b)]);
      }
    messages.push_back({index, time, instance, m.text, power});
  }
  // The host's own check of the chains, which the plug-in does not check.
  for (RunMessage& m : ChainRatingMessages(c_, plugin_.ChainTracks(), solver_, index, time)) messages.push_back(std::move(m));
  ++end_.accepted;
  if (pointSink_) pointSink_(point);
}

bool Runner::Fail(long index, double x, const PointOutcome& outcome) {
  stopped_ = true;
  end_.completed = false;
  end_.failedIndex = index;
  end_.failedX = x;
  end_.failure = outcome;
  return false;
}

bool Runner::Next(RunRow& row, std::vector<RunMessage>& messages) {
  if (stopped_ || k_ >= planned_) return false;
  const Analysis& a = n_.analysis;
  if (a.type == Analysis::Type::Tran) return NextTransientRow(row, messages);
  PointInput in;
  in.method = n_.method;
  double x = 0;
  if (a.type == Analysis::Type::Dc) {
    x = a.start + static_cast<double>(k_) * a.step;
    solver_.SetSweep(sweptBranch_, x);
  }
  const PointOutcome outcome = solver_.Solve(in, maxIterations_);
  if (!outcome.Converged()) return Fail(k_, x, outcome);
  // .op and .dc points are isothermal: the temperatures mode 5 wrote are set back.
  messages.clear();
  Commit(k_, x, 0, true, last_, messages);
  row.index = k_;
  row.x = x;
  row.iterations = outcome.iterations;
  row.values = last_.values;
  ++k_;
  ++end_.points;
  return true;
}

bool Runner::NextTransientRow(RunRow& row, std::vector<RunMessage>& messages) {
  const Analysis& a = n_.analysis;
  const double t = RowTime(a, k_);
  while (last_.index < 0 || last_.time < t)
    if (!Advance()) {
      if (stopped_) return false;
      break;  // the fixed points are done: a row rounded past the last one takes it
    }
  row.index = k_;
  row.x = t;
  row.values = last_.values;
  if (before_.index >= 0 && before_.time < t && t < last_.time) {
    const double w = (t - before_.time) / (last_.time - before_.time);
    for (size_t i = 0; i < row.values.size(); ++i) row.values[i] = before_.values[i] + w * (last_.values[i] - before_.values[i]);
  }
  row.iterations = pendingIterations_;
  pendingIterations_ = 0;
  messages.swap(pending_);
  pending_.clear();
  ++k_;
  ++end_.points;
  return true;
}

bool Runner::Advance() { return control_ ? AdvanceControlled() : AdvanceFixed(); }

// Today's fixed step: point j at j dt in decimal (the last at tstop when it is off the grid), each with
// TimeStep dt, the operating point at t = 0 included.
bool Runner::AdvanceFixed() {
  const Analysis& a = n_.analysis;
  const long j = last_.index + 1, grid = GridCount(a.tstop, a.dt);
  if (j >= grid + (OffGrid(a.tstop, a.dt) ? 1 : 0)) return false;
  PointInput in;
  in.method = n_.method;
  in.time = j < grid ? StepTime(0, a.dt, j) : a.tstop;
  in.dc = j == 0;
  in.dt = j < grid ? a.dt : a.tstop - last_.time;
  const PointOutcome outcome = solver_.Solve(in, maxIterations_);
  pendingIterations_ += outcome.iterations;
  if (!outcome.Converged()) return Fail(j, in.time, outcome);
  before_ = last_;
  Commit(j, in.time, in.dt, false, last_, pending_);
  return true;
}

bool Runner::CrossesRating(double& share) const {
  bool crosses = false;
  share = 1;
  for (size_t i = 0; i < pluginBranches_.size(); ++i) {
    const double rating = ratings_[i], was = lastPower_[i];
    if (!(rating > 0) || was > rating) continue;
    const int b = pluginBranches_[i];
    const double now = std::fabs(solver_.BranchVoltage(b) * solver_.BranchCurrent(b));
    if (now > rating) crosses = true, share = std::min(share, (rating - was) / (now - was));
  }
  return crosses;
}

double Runner::HeatingStep(bool committed, double step) const {
  double longest = INFINITY;
  for (size_t i = 0; i < pluginBranches_.size(); ++i) {
    const int b = pluginBranches_[i];
    const double power = committed ? lastPower_[i] : std::fabs(solver_.BranchVoltage(b) * solver_.BranchCurrent(b));
    longest = std::min(longest, plugin_.HeatingStep(slots_[i], power, n_.tolerances.tempstep, step));
  }
  return longest;
}

// The controlled step: the operating point at t = 0 (isothermal, TimeStep 0), then attempts
// until one stands. A rejected attempt is undone in the solver and never reaches mode 5.
bool Runner::AdvanceControlled() {
  if (last_.index < 0) {
    PointInput in;
    in.method = n_.method;
    const PointOutcome outcome = solver_.Solve(in, maxIterations_);
    pendingIterations_ += outcome.iterations;
    if (!outcome.Converged()) return Fail(0, 0, outcome);
    Commit(0, 0, 0, true, last_, pending_);
    control_->Start(solver_);
    return true;
  }
  const double resolution = kRatingResolution * control_->Tmax();
  for (;;) {
    const StepControl::Attempt at = control_->Propose(last_.time);
    const MnaSolver::State state = solver_.Save();
    PointInput in;
    in.time = at.time;
    in.dt = at.step;
    in.dc = false;
    in.method = at.method;
    in.fallbacks = at.step <= 2 * control_->MinStep();  // the last resort before the run stops
    PointOutcome outcome = solver_.Solve(in, in.fallbacks ? maxIterations_ : std::min(maxIterations_, kStepIterations));
    pendingIterations_ += outcome.iterations;
    const auto reject = [&] {
      solver_.Restore(state);
      ++end_.rejected;
    };
    const auto stop = [&](const std::string& why) {
      outcome.result = PointOutcome::Result::NotConverged;
      outcome.iterations = pendingIterations_;
      outcome.what = "the time step fell below its least, " + text::Engineering(control_->MinStep(), "s") + ", with " + why;
      return Fail(last_.index + 1, at.time, outcome);
    };
    if (!outcome.Converged()) {
      reject();
      if (!control_->NewtonFailed()) return stop(outcome.what.empty() ? "no convergence" : outcome.what);
      continue;
    }
    const StepControl::Verdict verdict = control_->Judge(solver_, at);
    if (verdict != StepControl::Verdict::Stands) {
      reject();
      if (verdict == StepControl::Verdict::Stop) return stop(control_->LimitedBy());
      continue;
    }
    double share = 1;
    if (CrossesRating(share) && at.step * (1 - share) > resolution) {
      reject();
      control_->Retry(at.step * share + resolution / 2);
      continue;
    }
    // A retry must be shorter by more than the rounding of the step's time, else it would
    // try the same point again.
    const double heating = std::max(HeatingStep(false, at.step), control_->HeatingFloor());
    if (heating < at.step * (1 - 1e-9)) {
      reject();
      control_->Retry(heating);
      continue;
    }
    before_ = last_;
    Commit(before_.index + 1, at.time, at.step, false, last_, pending_);
    control_->Accepted(solver_, at);
    control_->LimitNext(HeatingStep(true, at.step));
    return true;
  }
}

RunEnd RunAll(const Circuit& c, const Netlist& n, const std::vector<Column>& columns, PluginSide& plugin,
              int maxIterations, const RowSink& sink, const PointSink& points) {
  Runner runner(c, n, columns, plugin, maxIterations);
  if (points) runner.OnPoint(points);
  RunRow row;
  std::vector<RunMessage> messages;
  while (runner.Next(row, messages)) sink(row, messages);
  return runner.End();
}

}  // namespace circuit
