// The analyses of a netlist on a circuit: .op (one point), .dc (a point per value of the
// swept source) and .tran (the operating point at t = 0, then the points of the controlled
// step, or of the fixed step with `fixed`). Each accepted point calls mode 5 once per plug-in
// element; a rejected attempt calls none. The rows are handed on as the analysis prints them
// (a transient's at every print step, each value interpolated between the accepted points
// around it), with the destruction messages that came since the row before. A host that
// draws or pauses between rows takes them one at a time with Next.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "circuit/mna_solver.h"
#include "circuit/plugin_side.h"
#include "circuit/probes.h"
#include "circuit/step_control.h"

namespace circuit {

struct RunRow {
  long index = 0;  // the row: 0, 1, ...
  double x = 0;    // its time (s), the swept source's value, or 0 for .op
  std::vector<double> values;  // one per column
  int iterations = 0;          // Newton iterations since the row before (rejected attempts too)
};

// An accepted point: its time (a transient's; the swept value or 0 for .dc and .op), the step
// that reached it (the TimeStep mode 5 was given) and the columns' values there.
struct RunPoint {
  long index = 0;  // 0 is the operating point at t = 0
  double time = 0, step = 0;
  std::vector<double> values;
};

struct RunMessage {
  long index = 0;  // the accepted point that gave it (the row's index but in a transient)
  double x = 0;
  std::string instance;  // "xr2"
  std::string text;      // the plug-in's message
  double power = 0;      // W, |v i| of the element that reported it at the point
};

struct RunEnd {
  bool completed = true;
  long points = 0;    // rows handed on
  long accepted = 0;  // accepted points (a transient's; else the rows)
  long rejected = 0;  // attempts of the controlled step thrown away
  long failedIndex = -1;
  double failedX = 0;
  PointOutcome failure;  // why the point failedIndex had no solution
};

// "time", the swept source's name or "op": the heading of the CSV's first column.
std::string FirstHeading(const Netlist& n);
// The number of rows the analysis has.
long PlannedPoints(const Analysis& a);
// The time of row k of a transient: tstart + k tstep, the last at tstop.
double RowTime(const Analysis& a, long k);

using PointSink = std::function<void(const RunPoint&)>;

class Runner {
 public:
  Runner(const Circuit& c, const Netlist& n, const std::vector<Column>& columns, PluginSide& plugin, int maxIterations);

  // The next point: true with its row and messages; false when the analysis is done or a
  // point found no solution (End() says which).
  bool Next(RunRow& row, std::vector<RunMessage>& messages);
  const RunEnd& End() const { return end_; }
  // Every accepted point as it is accepted, the solver at it (a transient's rows interpolate
  // them; an .op or .dc point is its row).
  void OnPoint(PointSink sink) { pointSink_ = std::move(sink); }
  // Plug-in calls of the run so far: CalOpera and mode 5 (the share of the host's time).
  const MnaSolver& Solver() const { return solver_; }

 private:
  double ValueOf(const Column& col, const std::vector<long double>& temps) const;
  bool NextTransientRow(RunRow& row, std::vector<RunMessage>& messages);
  // The next accepted point of a transient into last_; false when none was found (end_ says why).
  bool Advance();
  bool AdvanceFixed();
  bool AdvanceControlled();
  // mode 5 at the solved point, its row's values and messages; the solver's history moves on.
  void Commit(long index, double time, double step, bool isothermal, RunPoint& point, std::vector<RunMessage>& messages);
  bool Fail(long index, double x, const PointOutcome& outcome);
  // Whether a plug-in element's power crosses its rating within the attempt, and if so the
  // share of the step at which it does (linearly between the last point and the attempt).
  bool CrossesRating(double& share) const;
  // The longest step the heating's bound allows every plug-in element at the powers of the
  // attempt of `step` (with `committed`, the last accepted point's).
  double HeatingStep(bool committed, double step) const;
  const Circuit& c_;
  const Netlist& n_;
  const std::vector<Column>& columns_;
  PluginSide& plugin_;
  int maxIterations_;
  MnaSolver solver_;
  std::vector<int> pluginBranches_, slots_;
  std::vector<double> committed_;  // per branch: mode 5's current at the last point
  long planned_, k_ = 0;
  int sweptBranch_ = -1;
  RunEnd end_;
  bool stopped_ = false;
  // The transient: the accepted points around the next row, what came since the row before.
  std::unique_ptr<StepControl> control_;
  RunPoint before_, last_;
  std::vector<double> lastPower_;  // per plug-in element: its power at the last accepted point
  std::vector<double> ratings_;    // per plug-in element, W (0: none)
  bool temperatureColumns_ = false;  // a column shows an instance's temperature
  // Mode 5's voltages and currents, kept from point to point (no allocation per point).
  std::vector<double> commitVoltages_, commitCurrents_;
  std::vector<RunMessage> pending_;
  int pendingIterations_ = 0;
  PointSink pointSink_;
};

using RowSink = std::function<void(const RunRow&, const std::vector<RunMessage>&)>;
// Every row of the analysis, each handed to the sink as it is made; the accepted points to
// `points` as well, when given.
RunEnd RunAll(const Circuit& c, const Netlist& n, const std::vector<Column>& columns, PluginSide& plugin,
              int maxIterations, const RowSink& sink, const PointSink& points = nullptr);

}  // namespace circuit
