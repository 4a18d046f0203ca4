// The engine's calls for a run of the bench.
#include "workbench/circuit_run.h"

#include "circuit/mna_solver.h"
#include "circuit/probes.h"
#include "text/number_text.h"

namespace workbench {

namespace {
// Turns a netlist text into an engine circuit and solves it one point per call. The constructor
// reads, checks, builds and resolves the probes in that order; the first stage to fail leaves its
// text in failure_ and makes no runner. Done() is true from then on, which keeps Step away from
// the null runner_.
constexpr int kMaxIterations = 100;  // as kovhost net's default
}  // namespace

CircuitRun::CircuitRun(const refhost::Plugin& plugin, uint16_t lang, const std::string& netlist, long mostSteps) {
  circuit::ReadResult read = circuit::ReadNetlist(netlist);
  if (!read.ok) {
    failure_ = circuit::FormatDiagnostic("circuit", read.error);
    return;
  }
  netlist_ = std::move(read.netlist);
  if (netlist_.analysis.type == circuit::Analysis::Type::None) {
    failure_ = "the circuit has no analysis";
    return;
  }
  // The first point is no step: 101 planned points are 100 steps and pass a limit of 100.
  if (circuit::PlannedPoints(netlist_.analysis) - 1 > mostSteps) {
    failure_ = "more than " + std::to_string(mostSteps) + " steps (stop time / time step)";
    return;
  }
  host_ = std::make_unique<circuit::HostCircuit>(plugin, lang);
  circuit::BuildFault fault;
  if (!host_->Build(netlist_, circuit_, fault)) {
    failure_ = circuit::FormatDiagnostic("circuit", fault.d);
    return;
  }
  circuit::Diagnostic probeFault;
  if (!circuit::ResolveProbes(circuit_, netlist_.probes, false, columns_, probeFault)) {
    failure_ = circuit::FormatDiagnostic("circuit", probeFault);
    return;
  }
  runner_ = std::make_unique<circuit::Runner>(circuit_, netlist_, columns_, *host_, kMaxIterations);
}

// Members go in reverse order of declaration, so the runner is destroyed before the columns, host,
// circuit and netlist it was made with.
CircuitRun::~CircuitRun() = default;

long CircuitRun::Planned() const { return circuit::PlannedPoints(netlist_.analysis); }

// False means the end or a failure, and Failed() tells which. A plug-in's refusal ends the run
// through failure_ alone, without done_.
bool CircuitRun::Step(circuit::RunRow& row, std::vector<circuit::RunMessage>& messages) {
  if (Done()) return false;
  try {
    if (runner_->Next(row, messages)) return true;
  } catch (const circuit::PluginRefusal& refusal) {
    failure_ = refusal.what();
    return false;
  }
  done_ = true;
  const circuit::RunEnd& end = runner_->End();
  if (!end.completed)
    failure_ = circuit::FailureText(end.failure) + " at point " + std::to_string(end.failedIndex) + " (" + PointText(end.failedX) + ")";
  return false;
}

std::string CircuitRun::PointText(double x) const {
  const circuit::Analysis& a = netlist_.analysis;
  if (a.type == circuit::Analysis::Type::Tran) return "t = " + text::Engineering(x, "s");
  if (a.type == circuit::Analysis::Type::Dc) return a.source + " = " + text::Engineering(x, SweptUnit());
  return "the operating point";
}

std::string CircuitRun::SweptUnit() const { return !netlist_.analysis.source.empty() && netlist_.analysis.source[0] == 'i' ? "A" : "V"; }

bool CircuitRun::SetSetting(const std::string& instance, double setting) {
  // There is no host when the constructor failed early; the answer is then false.
  return host_ && host_->SetChainSetting(circuit_, instance, setting);
}

}  // namespace workbench
