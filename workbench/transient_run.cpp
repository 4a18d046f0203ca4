// Stepping a transient run through kovhost's stepper, the rows kept for the window.
#include "workbench/transient_run.h"

#include "kovhost/instance_setup.h"
#include "kovhost/node_solver.h"
#include "refhost/elements_table.h"

namespace workbench {

// Carries one instance through a transient run, a step at a time. The constructor has the plug-in
// emit its elements and builds the driver and then the stepper from the first one; a refusal
// leaves the run failed, with no stepper. Each Step adds a record and its messages to what the run
// keeps, and tells whether to call again.
TransientRun::TransientRun(kovhost::HostSession& host, const TCompoRec& instance, const RunSetup& setup,
                           uint16_t lang)
    : setup_(setup) {
  const refhost::EmittedElements emitted = refhost::EmitInstance(host.Plugin(), instance);
  if (emitted.refusal || emitted.result != 1 || emitted.elements.empty()) {
    Fail(emitted.refusal ? "InitParCompo refused the instance" : "InitParCompo wrote no element");
    return;
  }
  const TElemRec& element = emitted.elements[0];
  const std::u16string name = kovhost::NameText(instance);
  driver_ = std::make_unique<refhost::SimulationDriver>(host.Plugin(), element, setup.ambient, name.c_str(),
                                                        instance.Number, lang);
  // Takes *driver_, so the driver has to exist first.
  stepper_ = std::make_unique<kovhost::RunStepper>(*driver_, setup.plan);
  trace_.powerRating = static_cast<double>(element.ParVal[1]);
}

void TransientRun::Fail(const std::string& why) {
  failed_ = true;
  failure_ = why;
}

bool TransientRun::Step() {
  // Must come before stepper_ is touched, which is empty after a failed construction.
  if (Done()) return false;
  kovhost::StepRecord record;
  std::vector<std::u16string> arrived;
  if (stepper_->Next(record, arrived)) {
    trace_.steps.push_back(record);
    messages_.insert(messages_.end(), arrived.begin(), arrived.end());
  }
  // Read even when Next gave no record, so a failure is still noticed.
  const kovhost::RunEnd& end = stepper_->End();
  switch (end.reason) {
    case kovhost::RunEnd::Reason::NodeFailed:
      Fail("the node did not converge at step " + std::to_string(end.failedStep));
      return false;
    case kovhost::RunEnd::Reason::CallFailed:
      Fail("CalCompo returned " + std::to_string(end.callResult));
      return false;
    case kovhost::RunEnd::Reason::Completed:
      break;
  }
  return !Done();
}

}  // namespace workbench
