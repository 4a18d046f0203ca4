// The stepping of a transient run, apart from any printing, for every host program that
// drives the plug-in through time: a source with an internal resistance drives one element;
// at each step the node voltage is solved on CalOpera's resistance, then CalCompo mode 5
// takes the step (current, power, destruction message, heating).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kovhost/node_solver.h"
#include "kovhost/run_trace.h"
#include "kovhost/source_waveform.h"
#include "refhost/simulation_driver.h"

namespace kovhost {

// The most steps a run takes: enough for a long run, few enough for a host's memory.
inline constexpr long kMostSteps = 1000000;

struct RunPlan {
  SourceWaveform source;
  double rs = 1;   // ohm; 0 puts the source across the element
  double dt = 0.1; // s
  long steps = 50;
  int maxIterations = 50;  // of the node solver, per step
};

struct RunEnd {
  enum class Reason {
    Completed,
    NodeFailed,  // no node voltage at `failedStep`: see `node`
    CallFailed,  // CalCompo returned `callResult` at `failedStep`
  } reason = Reason::Completed;
  long steps = 0;  // steps taken, each given to the sink
  long failedStep = -1;
  double failedTime = 0;  // s
  NodeSolution node;
  uint8_t callResult = 0;
};

// The run one step at a time, from the driver's present time and temperature, for a host
// that draws or pauses between steps. Step k starts at StepTime(start, dt, k): the table, the
// CSV, the plot and the plug-in all take that one time. Nothing of the run is kept but the
// last voltage, the solver's first guess for the next step.
class RunStepper {
 public:
  RunStepper(refhost::SimulationDriver& driver, const RunPlan& plan)
      : driver_(driver), plan_(plan), start_(static_cast<double>(driver.Time())) {}

  // Takes the next step: true with its row and the destruction messages that came with it;
  // false when the plan is done or the run stopped (then End() says why).
  bool Next(StepRecord& record, std::vector<std::u16string>& messages);
  const RunEnd& End() const { return end_; }
  // The start of step k; the end of the run is TimeOf(End().steps).
  double TimeOf(long k) const;

 private:
  refhost::SimulationDriver& driver_;
  RunPlan plan_;
  double start_;
  RunEnd end_;
  long double voltage_ = 0;
  bool stopped_ = false;
};

// Called once per step taken, with the destruction messages that came with it.
using StepSink = std::function<void(const StepRecord&, const std::vector<std::u16string>& messages)>;

// The whole plan, each step handed to the sink as it is taken; the driver's time is then the
// end of the last step taken.
RunEnd RunSteps(refhost::SimulationDriver& driver, const RunPlan& plan, const StepSink& sink);

}  // namespace kovhost
