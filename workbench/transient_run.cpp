// Stepping a transient run; the same calls, in the same order, as kovhost run.
#include "workbench/transient_run.h"

#include "kovhost/node_solver.h"
#include "refhost/elements_table.h"
#include "refhost/values_check.h"

namespace workbench {

TransientRun::TransientRun(kovhost::HostSession& host, const TCompoRec& instance, const RunSetup& setup,
                           uint16_t lang)
    : setup_(setup) {
  const refhost::EmittedElements emitted = refhost::EmitInstance(host.Plugin(), instance);
  if (emitted.refusal || emitted.result != 1 || emitted.elements.empty()) {
    Fail(emitted.refusal ? "InitParCompo refused the instance" : "InitParCompo wrote no element");
    return;
  }
  const TElemRec& element = emitted.elements[0];
  std::u16string name;
  for (size_t i = 0; i < 10 && instance.Name[i]; ++i) name += instance.Name[i];
  driver_ = std::make_unique<refhost::SimulationDriver>(host.Plugin(), element, setup.ambient, name.c_str(),
                                                        instance.Number, lang);
  trace_.powerRating = static_cast<double>(element.ParVal[1]);
}

void TransientRun::Fail(const std::string& why) {
  failed_ = true;
  failure_ = why;
}

bool TransientRun::Step() {
  if (Done()) return false;
  refhost::SimulationDriver& driver = *driver_;
  const auto current = [&](long double v) -> long double {
    if (v == 0) return 0;  // every law passes through the origin; CalOpera's V/I is 0/0 there
    return v / driver.Resistance(v);
  };
  const long double t = driver.Time();
  const long double vs = setup_.source.At(static_cast<double>(t));
  const long double before = driver.Temperature();
  const kovhost::NodeSolution node = kovhost::SolveNode(current, vs, setup_.rs, setup_.maxIterations, voltage_);
  if (!node.converged) {
    Fail(std::string("the node did not converge: ") + node.failure);
    return false;
  }
  voltage_ = node.voltage;
  const long double r = driver.Resistance(voltage_);
  const refhost::StepOutcome step = driver.Step(voltage_, setup_.dt);
  const std::vector<std::u16string> arrived = refhost::SplitFields(driver.Messages());
  driver.ClearMessages();
  messages_.insert(messages_.end(), arrived.begin(), arrived.end());
  trace_.steps.push_back({static_cast<double>(t), static_cast<double>(vs), static_cast<double>(voltage_),
                          static_cast<double>(step.current), static_cast<double>(r), static_cast<double>(step.power),
                          static_cast<double>(before), node.iterations, !arrived.empty()});
  if (step.result != 0) {
    Fail("CalCompo returned " + std::to_string(step.result));
    return false;
  }
  return !Done();
}

}  // namespace workbench
