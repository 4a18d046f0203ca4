// The host's side of a simulated element: array set-up and the calls of each step.
#include "refhost/simulation_driver.h"

namespace refhost {

SimulationDriver::SimulationDriver(const Plugin& plugin, const TElemRec& element,
                                   long double ambient, const char16_t* name, uint16_t number,
                                   uint16_t lang, int32_t msgMax)
    : plugin_(plugin), msgBuf_(static_cast<size_t>(msgMax) + 1, u'\0'), msgMax_(msgMax),
      lang_(lang), ambient_(ambient) {
  SetField(compos_[0].Name, name);
  compos_[0].Number = number;
  elems_[0] = element;
  elems_[0].CompoIndex = 0;
  SetTemperature(ambient);
}

long double SimulationDriver::Current(long double v) {
  SetExtended(voltages_[0], v);
  TExtended out{};
  plugin_.Api().CalCompo(2, compos_.Variable(), elems_.Variable(), lang_, 0, 0,
                         currents_.Variable(), lastVoltages_.Variable(), &out,
                         voltages_.Variable(), 0, 0, temps_.Variable(), ExtendedSlot(time_),
                         ExtendedSlot(ambient_), ExtendedSlot(0.0L), 0,
                         reinterpret_cast<wchar_t*>(&msgBuf_[0]), msgMax_, 0, &status_,
                         TUnused8{});
  return GetExtended(out);
}

long double SimulationDriver::Resistance(long double v) {
  SetExtended(voltages_[0], v);
  TOperaRec op{};
  plugin_.Api().CalOpera(0, elems_.Variable(), voltages_.Variable(), 0, lang_, 0, 0, 0, &op, 0,
                         0, ExtendedSlot(time_), ExtendedSlot(ambient_), TUnused24{},
                         temps_.Variable());
  return op.OpValues[0];
}

StepOutcome SimulationDriver::Step(long double v, long double dt) {
  SetExtended(voltages_[0], v);
  TExtended out{};
  StepOutcome outcome{};
  outcome.result = plugin_.Api().CalCompo(
      5, compos_.Variable(), elems_.Variable(), lang_, 0, 0, currents_.Variable(),
      lastVoltages_.Variable(), &out, voltages_.Variable(), 0, 0, temps_.Variable(),
      ExtendedSlot(time_), ExtendedSlot(ambient_), ExtendedSlot(dt), 0,
      reinterpret_cast<wchar_t*>(&msgBuf_[0]), msgMax_, 0, &status_, TUnused8{});
  outcome.current = GetExtended(out);
  const long double p = v * outcome.current;
  outcome.power = p < 0 ? -p : p;
  outcome.temperature = Temperature();
  time_ += dt;
  return outcome;
}

std::u16string SimulationDriver::Messages() const { return std::u16string(msgBuf_.c_str()); }

void SimulationDriver::ClearMessages() { msgBuf_.assign(msgBuf_.size(), u'\0'); }

}  // namespace refhost
