// The point loop of the three analyses.
#include "circuit/analysis.h"

#include <cmath>

#include "circuit/step_time.h"

namespace circuit {

std::string FirstHeading(const Netlist& n) {
  switch (n.analysis.type) {
    case Analysis::Type::Dc: return n.analysis.source;
    case Analysis::Type::Tran: return "time";
    default: return "op";
  }
}

long PlannedPoints(const Analysis& a) {
  switch (a.type) {
    case Analysis::Type::Dc: return static_cast<long>(std::floor((a.stop - a.start) / a.step + 1e-9)) + 1;
    case Analysis::Type::Tran: return static_cast<long>(std::floor(a.tstop / a.dt + 1e-9)) + 1;
    case Analysis::Type::Op: return 1;
    default: return 0;
  }
}

Runner::Runner(const Circuit& c, const Netlist& n, const std::vector<Column>& columns, PluginSide& plugin,
               int maxIterations)
    : c_(c), n_(n), columns_(columns), plugin_(plugin), maxIterations_(maxIterations), solver_(c, plugin),
      committed_(c.branches.size(), 0), planned_(PlannedPoints(n.analysis)) {
  for (size_t b = 0; b < c.branches.size(); ++b)
    if (c.branches[b].type == Branch::Type::Plugin) {
      pluginBranches_.push_back(static_cast<int>(b));
      slots_.push_back(c.branches[b].slot);
    }
  if (n.analysis.type == Analysis::Type::Dc) sweptBranch_ = c.FindBranch(n.analysis.source);
}

double Runner::ValueOf(const Column& col, const std::vector<long double>& temps) const {
  const auto current = [&](int b) {
    return c_.branches[static_cast<size_t>(b)].type == Branch::Type::Plugin ? committed_[static_cast<size_t>(b)]
                                                                             : solver_.BranchCurrent(b);
  };
  switch (col.type) {
    case Probe::Type::Voltage: return solver_.NodeVoltage(col.a) - solver_.NodeVoltage(col.b);
    case Probe::Type::Current: return current(col.a);
    case Probe::Type::Resistance: return solver_.BranchVoltage(col.a) / current(col.a);
    case Probe::Type::Temperature: return static_cast<double>(temps[static_cast<size_t>(col.instance)]);
    case Probe::Type::Power: {
      if (col.branch >= 0) return std::fabs(solver_.BranchVoltage(col.branch) * current(col.branch));
      double p = 0;
      for (int b : c_.instances[static_cast<size_t>(col.instance)].branches)
        p += std::fabs(solver_.BranchVoltage(b) * current(b));
      return p;
    }
  }
  return 0;
}

bool Runner::Next(RunRow& row, std::vector<RunMessage>& messages) {
  if (stopped_ || k_ >= planned_) return false;
  const Analysis& a = n_.analysis;
  PointInput in;
  in.method = n_.method;
  double x = 0;
  if (a.type == Analysis::Type::Dc) {
    x = a.start + static_cast<double>(k_) * a.step;
    solver_.SetSweep(sweptBranch_, x);
  } else if (a.type == Analysis::Type::Tran) {
    x = in.time = StepTime(0, a.dt, k_);  // k dt in decimal, as the sources' edges are
    in.dc = k_ == 0;
    in.dt = a.dt;
  }
  const PointOutcome outcome = solver_.Solve(in, maxIterations_);
  if (!outcome.Converged()) {
    stopped_ = true;
    end_.completed = false;
    end_.failedIndex = k_;
    end_.failedX = x;
    end_.failure = outcome;
    return false;
  }
  // The accepted point: mode 5 for every plug-in element. .op and .dc points are isothermal,
  // so the temperatures mode 5 wrote are set back.
  const std::vector<long double> temps = plugin_.Temperatures();
  std::vector<double> voltages(pluginBranches_.size()), currents;
  for (size_t i = 0; i < pluginBranches_.size(); ++i) voltages[i] = solver_.BranchVoltage(pluginBranches_[i]);
  std::vector<PluginMessage> arrived;
  plugin_.Commit(slots_, voltages, in.time, a.type == Analysis::Type::Tran ? a.dt : 0, currents, arrived);
  for (size_t i = 0; i < pluginBranches_.size() && i < currents.size(); ++i)
    committed_[static_cast<size_t>(pluginBranches_[i])] = currents[i];
  if (a.type != Analysis::Type::Tran) plugin_.SetTemperatures(temps);

  row.index = k_;
  row.x = x;
  row.iterations = outcome.iterations;
  row.values.resize(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i) row.values[i] = ValueOf(columns_[i], temps);
  solver_.Accept();  // after the row: a capacitor's current is the one of this step
  messages.clear();
  for (const PluginMessage& m : arrived) {
    std::string instance;
    double power = 0;
    for (int b : pluginBranches_)
      if (c_.branches[static_cast<size_t>(b)].slot == m.slot) {
        instance = c_.instances[static_cast<size_t>(c_.branches[static_cast<size_t>(b)].instance)].name;
        power = std::fabs(solver_.BranchVoltage(b) * committed_[static_cast<size_t>(b)]);
      }
    messages.push_back({k_, x, instance, m.text, power});
  }
  ++k_;
  ++end_.points;
  return true;
}

RunEnd RunAll(const Circuit& c, const Netlist& n, const std::vector<Column>& columns, PluginSide& plugin,
              int maxIterations, const RowSink& sink) {
  Runner runner(c, n, columns, plugin, maxIterations);
  RunRow row;
  std::vector<RunMessage> messages;
  while (runner.Next(row, messages)) sink(row, messages);
  return runner.End();
}

}  // namespace circuit
