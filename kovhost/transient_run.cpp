// The run loop: solve the node, take the step, hand the row on.
#include "kovhost/transient_run.h"

#include "refhost/values_check.h"

namespace kovhost {

RunEnd RunSteps(refhost::SimulationDriver& driver, const RunPlan& plan, const StepSink& sink) {
  // The law of the step, from CalOpera (mode 5's coefficient scale): I = V / R.
  const auto current = [&](long double v) -> long double {
    if (v == 0) return 0;  // every law passes through the origin; CalOpera's V/I is 0/0 there
    return v / driver.Resistance(v);
  };
  RunEnd end;
  long double v = 0;
  for (long k = 0; k < plan.steps; ++k) {
    const long double t = driver.Time();
    const long double vs = plan.source.At(static_cast<double>(t));
    const long double before = driver.Temperature();
    const NodeSolution node = SolveNode(current, vs, plan.rs, plan.maxIterations, v);
    if (!node.Converged()) {
      end.reason = RunEnd::Reason::NodeFailed;
      end.failedStep = k;
      end.failedTime = static_cast<double>(t);
      end.node = node;
      return end;
    }
    v = node.voltage;
    const long double r = driver.Resistance(v);
    const refhost::StepOutcome step = driver.Step(v, plan.dt);
    const std::vector<std::u16string> arrived = refhost::SplitFields(driver.Messages());
    driver.ClearMessages();
    const StepRecord record{static_cast<double>(t), static_cast<double>(vs), static_cast<double>(v),
                            static_cast<double>(step.current), static_cast<double>(r),
                            static_cast<double>(step.power), static_cast<double>(before), node.iterations,
                            !arrived.empty()};
    ++end.steps;
    sink(record, arrived);
    if (step.result != 0) {
      end.reason = RunEnd::Reason::CallFailed;
      end.failedStep = k;
      end.failedTime = static_cast<double>(t);
      end.callResult = step.result;
      return end;
    }
  }
  return end;
}

}  // namespace kovhost
