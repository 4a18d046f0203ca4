// A host's records for one calculated circuit element: an instance, its element, the four
// simulation-value arrays, the output value, the message buffer and the status word, laid
// out as the host does, with the calls of CalCompo and CalOpera on them. Benchmarks, thread
// and long-run tests drive the simulation exports through it.
#pragma once

#include <cstdint>
#include <vector>

#include "kovrim.h"
#include "refhost/host_arrays.h"
#include "refhost/plugin.h"

namespace refhost {

// Element parameters per calculated kind (ParVal[0..7]) that stay below the power rating at
// the sample voltage, so that a mode-5 call appends no message.
struct SampleParameters {
  uint16_t elemKind;
  double parVal[8];
  long double voltage;
  long double temperature;  // the instance's temperature before the first call, degC
};

inline SampleParameters SampleOfKind(uint16_t elemKind) {
  switch (elemKind) {
    case KOVRIM_ELEM_THERMISTOR:
      return {elemKind, {1000.0, 0.5, 2900.0, 10.0, 0, 0, 0, 0}, 5.0L, 30.0L};
    case KOVRIM_ELEM_VARISTOR:
      return {elemKind, {0.001, 5.0, 3.0, 0, 0, 0, 0, 0}, 2.0L, 25.0L};
    case KOVRIM_ELEM_TIME_VARIABLE:
      return {elemKind, {1000.0, 0.5, 100.0, 2.0, 10.0, 0.01, 5.0, 0.0}, 5.0L, 30.0L};
    default:
      return {elemKind, {1000.0, 0.5, 100.0, 2.0, 10.0, 0.01, 0, 0}, 5.0L, 30.0L};
  }
}

class SampleCircuit {
 public:
  explicit SampleCircuit(const SampleParameters& p, int32_t msgMax = 200)
      : compos_(1), elems_(1), voltages_(1), currents_(1), lastVoltages_(1), temps_(1),
        msg_(static_cast<size_t>(msgMax < 0 ? 0 : msgMax) + 1, L'\0') {
    this->msgMax = msgMax;
    SetField(compos_[0].Name, u"Res");
    compos_[0].Number = 1;
    compos_[0].Kind = p.elemKind;
    elems_[0].ElemKind = p.elemKind;
    elems_[0].CompoIndex = 0;
    for (int j = 0; j < 8; ++j) elems_[0].ParVal[j] = p.parVal[j];
    SetExtended(voltages_[0], p.voltage);
    SetExtended(temps_[0], p.temperature);
  }

  uint8_t CalCompo(const Exports& api, uint32_t mode, uint16_t lang = 9) {
    return api.CalCompo(mode, compos_.Variable(), elems_.Variable(), lang, 0, elemIndex,
                        currents_.Variable(), lastVoltages_.Variable(), &out_,
                        voltages_.Variable(), branch, 0, temps_.Variable(), ExtendedSlot(simTime),
                        ExtendedSlot(ambient), ExtendedSlot(timeStep), 0, msg_.data(), msgMax,
                        0, &status_, TUnused8{});
  }

  uint8_t CalOpera(const Exports& api, TOperaRec* op, uint16_t lang = 9) {
    return api.CalOpera(0, elems_.Variable(), voltages_.Variable(), 0, lang, 0, elemIndex, 0, op,
                        branch, 0,
                        ExtendedSlot(simTime), ExtendedSlot(ambient), TUnused24{},
                        temps_.Variable());
  }

  TElemRec& Element() { return elems_[0]; }
  TCompoRec& Instance() { return compos_[0]; }
  long double Out() const { return GetExtended(out_); }
  long double Current() { return GetExtended(currents_[0]); }
  long double Temperature() { return GetExtended(temps_[0]); }
  long double Voltage() { return GetExtended(voltages_[0]); }
  void SetTemperature(long double t) { SetExtended(temps_[0], t); }
  uint16_t Status() const { return status_; }
  const wchar_t* Message() const { return msg_.data(); }
  void ClearMessage() { msg_[0] = L'\0'; }

  // The raw records, for checks of bytes and for calls with one argument changed.
  HostArrayOf<TCompoRec>& Compos() { return compos_; }
  HostArrayOf<TElemRec>& Elems() { return elems_; }
  HostArrayOf<TExtended>& Voltages() { return voltages_; }
  HostArrayOf<TExtended>& Currents() { return currents_; }
  HostArrayOf<TExtended>& LastVoltages() { return lastVoltages_; }
  HostArrayOf<TExtended>& Temps() { return temps_; }
  TExtended& OutValue() { return out_; }
  uint16_t& StatusWord() { return status_; }
  wchar_t* MessageBuffer() { return msg_.data(); }

  long double simTime = 2.0L;
  long double ambient = 25.0L;
  long double timeStep = 1e-3L;
  int32_t elemIndex = 0;  // arguments of the calls, changed by tests of refusals
  int32_t branch = 0;
  int32_t msgMax;

 private:
  HostArrayOf<TCompoRec> compos_;
  HostArrayOf<TElemRec> elems_;
  HostArrayOf<TExtended> voltages_, currents_, lastVoltages_, temps_;
  TExtended out_{};
  std::vector<wchar_t> msg_;
  uint16_t status_ = 0;
};

}  // namespace refhost
