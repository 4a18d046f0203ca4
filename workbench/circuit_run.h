// A run of the canvas's circuit through the circuit engine (circuit/), as kovhost net runs a
// netlist: the text the sheet is saved as, read by the engine's reader, the instances made
// in the host's order, then one point at a time so that the window can plot while it runs.
// Between points the setting of a chain may change (the on-screen control).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "circuit/analysis.h"
#include "circuit/host_instances.h"
#include "circuit/netlist.h"
#include "refhost/plugin.h"

namespace workbench {

class CircuitRun {
 public:
  // A run of more than `mostSteps` steps (its points but the first) fails before the circuit is built.
  CircuitRun(const refhost::Plugin& plugin, uint16_t lang, const std::string& netlist, long mostSteps);
  ~CircuitRun();

  bool Failed() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  bool Done() const { return done_ || Failed(); }
  const std::vector<circuit::Column>& Columns() const { return columns_; }
  const circuit::Analysis& Analysis() const { return netlist_.analysis; }
  long Planned() const;
  // A point's x as the analysis names it: "t = 2 ms", "v1 = 1.5 V", "the operating point".
  std::string PointText(double x) const;
  std::string SweptUnit() const;  // of a .dc's source: "V" or "A"

  // The next point; false when the run is over (Failure() tells a point without solution).
  bool Step(circuit::RunRow& row, std::vector<circuit::RunMessage>& messages);
  // A variable resistor's or potentiometer's setting (percent) from the next point on.
  bool SetSetting(const std::string& instance, double setting);

 private:
  circuit::Netlist netlist_;
  circuit::Circuit circuit_;
  std::unique_ptr<circuit::HostCircuit> host_;
  std::vector<circuit::Column> columns_;
  std::unique_ptr<circuit::Runner> runner_;
  std::string failure_;
  bool done_ = false;
};

}  // namespace workbench
