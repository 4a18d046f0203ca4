// The host's side of a simulated element: array set-up and the calls of each step.
#include "refhost/simulation_driver.h"

namespace refhost {

// Keeps a one-element circuit whose voltage, temperature, clock and message buffer carry over from
// call to call. Each query or step first writes its voltage into the circuit, then calls an export
// and reads the result back from the same arrays. Only a step moves the clock.
SimulationDriver::SimulationDriver(const Plugin& plugin, const TElemRec& element,
                                   long double ambient, const char16_t* name, uint16_t number,
                                   uint16_t lang, int32_t msgMax)
    : plugin_(plugin), circuit_(1, msgMax), lang_(lang), ambient_(ambient) {
  SetField(circuit_.compos[0].Name, name);
  circuit_.compos[0].Number = number;
  circuit_.elems[0] = element;
  circuit_.elems[0].CompoIndex = 0;
  SetTemperature(ambient);
}

CircuitCall SimulationDriver::At(long double v, long double dt) {
  SetExtended(circuit_.voltages[0], v);
  CircuitCall call;
  call.lang = lang_;
  call.simTime = time_;
  call.ambient = ambient_;
  call.timeStep = dt;
  return call;
}

long double SimulationDriver::Current(long double v) {
  circuit_.CalCompo(plugin_.Api(), 2, At(v, 0.0L));
  return GetExtended(circuit_.out);
}

long double SimulationDriver::Resistance(long double v) {
  TOperaRec op{};
  circuit_.CalOpera(plugin_.Api(), &op, At(v, 0.0L));
  return op.OpValues[0];
}

// The call sees the time at the start of the step: from 0 with dt 0.001, the first call gets 0 and
// the second 0.001. Temperature is read after the call, to include this step's change.
StepOutcome SimulationDriver::Step(long double v, long double dt) {
  StepOutcome outcome{};
  outcome.result = circuit_.CalCompo(plugin_.Api(), 5, At(v, dt));
  outcome.current = GetExtended(circuit_.out);
  const long double p = v * outcome.current;
  outcome.power = p < 0 ? -p : p;
  outcome.temperature = Temperature();
  time_ += dt;
  return outcome;
}

std::u16string SimulationDriver::Messages() const {
  return std::u16string(circuit_.msg.data());
}

// Zeroes every unit but keeps the size, so the export still has its full buffer.
void SimulationDriver::ClearMessages() { circuit_.msg.assign(circuit_.msg.size(), u'\0'); }

}  // namespace refhost
