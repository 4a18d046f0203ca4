// One transient run of an instance as kovhost's run takes it (kovhost::RunStepper: a source
// through a series resistance, the node solved with the plug-in's own calls, then CalCompo
// mode 5), taken one step at a time so that the window can plot it while it runs. No
// printing: the bench shows the trace and the messages itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kovhost/host_session.h"
#include "kovhost/run_trace.h"
#include "kovhost/transient_run.h"
#include "kovrim.h"
#include "refhost/simulation_driver.h"

namespace workbench {

struct RunSetup {
  kovhost::RunPlan plan;
  double ambient = 25;  // degC, also the instance's temperature at t = 0
};

// The rows of a run so far, for the plot and the state dump.
struct RunTrace {
  std::vector<kovhost::StepRecord> steps;
  double powerRating = 0;  // ParVal[1] of the element, W; 0: no destruction test
};

class TransientRun {
 public:
  // Emits the instance's elements (InitParCompo) and prepares the driver of element 0.
  // Failed() tells whether that worked.
  TransientRun(kovhost::HostSession& host, const TCompoRec& instance, const RunSetup& setup, uint16_t lang);

  // Takes the next step; false when the run is over (all steps, or a failure).
  bool Step();
  bool Done() const { return failed_ || static_cast<long>(trace_.steps.size()) >= setup_.plan.steps; }
  bool Failed() const { return failed_; }
  const std::string& Failure() const { return failure_; }
  const RunTrace& Trace() const { return trace_; }
  // Destruction messages in the order they came, without their ";".
  const std::vector<std::u16string>& Messages() const { return messages_; }

 private:
  void Fail(const std::string& why);

  RunSetup setup_;
  std::unique_ptr<refhost::SimulationDriver> driver_;
  std::unique_ptr<kovhost::RunStepper> stepper_;
  RunTrace trace_;
  std::vector<std::u16string> messages_;
  bool failed_ = false;
  std::string failure_;
};

}  // namespace workbench
