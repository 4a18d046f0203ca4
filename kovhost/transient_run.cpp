// The run loop: solve the node, take the step, hand the row on.
#include "kovhost/transient_run.h"

#include "circuit/step_time.h"
#include "refhost/values_check.h"

namespace kovhost {

double RunStepper::TimeOf(long k) const { return circuit::StepTime(start_, plan_.dt, k); }

bool RunStepper::Next(StepRecord& record, std::vector<std::u16string>& messages) {
  if (stopped_ || end_.steps >= plan_.steps) return false;
  // The law of the step, from CalOpera (mode 5's coefficient scale): I = V / R.
  const auto current = [&](long double v) -> long double {
    if (v == 0) return 0;  // every law passes through the origin; CalOpera's V/I is 0/0 there
    return v / driver_.Resistance(v);
  };
  const long k = end_.steps;
  const double t = TimeOf(k);
  driver_.SetTime(t);
  const long double vs = plan_.source.At(t);
  const long double before = driver_.Temperature();
  const NodeSolution node = SolveNode(current, vs, plan_.rs, plan_.maxIterations, voltage_);
  if (!node.Converged()) {
    stopped_ = true;
    end_.reason = RunEnd::Reason::NodeFailed;
    end_.failedStep = k;
    end_.failedTime = t;
    end_.node = node;
    return false;
  }
  voltage_ = node.voltage;
  const long double r = driver_.Resistance(voltage_);
  const refhost::StepOutcome step = driver_.Step(voltage_, plan_.dt);
  driver_.SetTime(TimeOf(k + 1));
  messages = refhost::SplitFields(driver_.Messages());
  driver_.ClearMessages();
  record = {t, static_cast<double>(vs), static_cast<double>(voltage_),
            static_cast<double>(step.current), static_cast<double>(r), static_cast<double>(step.power),
            static_cast<double>(before), node.iterations, !messages.empty()};
  ++end_.steps;
  if (step.result != 0) {  // the row stands; the run stops after it
    stopped_ = true;
    end_.reason = RunEnd::Reason::CallFailed;
    end_.failedStep = k;
    end_.failedTime = t;
    end_.callResult = step.result;
  }
  return true;
}

RunEnd RunSteps(refhost::SimulationDriver& driver, const RunPlan& plan, const StepSink& sink) {
  RunStepper stepper(driver, plan);
  StepRecord record;
  std::vector<std::u16string> messages;
  while (stepper.Next(record, messages)) sink(record, messages);
  return stepper.End();
}

}  // namespace kovhost
