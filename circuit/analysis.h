// The analyses of a netlist on a circuit: .op (one point), .dc (a point per value of the
// swept source) and .tran (the operating point at t = 0, then a point per fixed step). Each
// accepted point calls mode 5 once per plug-in element and is handed on as a row of the
// columns, with the destruction messages that came with it. A host that draws or pauses
// between points takes them one at a time with Next.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "circuit/mna_solver.h"
#include "circuit/plugin_side.h"
#include "circuit/probes.h"

namespace circuit {

struct RunRow {
  long index = 0;  // the point: 0, 1, ...
  double x = 0;    // its time (s), the swept source's value, or 0 for .op
  std::vector<double> values;  // one per column
  int iterations = 0;          // Newton iterations of the point
};

struct RunMessage {
  long index = 0;
  double x = 0;
  std::string instance;  // "xr2"
  std::string text;      // the plug-in's message
  double power = 0;      // W, |v i| of the element that reported it at the point
};

struct RunEnd {
  bool completed = true;
  long points = 0;  // points handed on
  long failedIndex = -1;
  double failedX = 0;
  PointOutcome failure;  // why the point failedIndex had no solution
};

// "time", the swept source's name or "op": the heading of the CSV's first column.
std::string FirstHeading(const Netlist& n);
// The number of points the analysis has.
long PlannedPoints(const Analysis& a);

class Runner {
 public:
  Runner(const Circuit& c, const Netlist& n, const std::vector<Column>& columns, PluginSide& plugin, int maxIterations);

  // The next point: true with its row and messages; false when the analysis is done or a
  // point found no solution (End() says which).
  bool Next(RunRow& row, std::vector<RunMessage>& messages);
  const RunEnd& End() const { return end_; }
  // Plug-in calls of the run so far: CalOpera and mode 5 (the share of the host's time).
  const MnaSolver& Solver() const { return solver_; }

 private:
  double ValueOf(const Column& col, const std::vector<long double>& temps) const;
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
};

using RowSink = std::function<void(const RunRow&, const std::vector<RunMessage>&)>;
// Every point of the analysis, each handed to the sink as it is accepted.
RunEnd RunAll(const Circuit& c, const Netlist& n, const std::vector<Column>& columns, PluginSide& plugin,
              int maxIterations, const RowSink& sink);

}  // namespace circuit
