// One calculated circuit element with parameters that stay below its rating: benchmarks,
// thread and long-run tests drive the simulation exports through it.
#pragma once

#include <cstdint>
#include <vector>

#include "kovrim.h"
#include "refhost/circuit.h"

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
      : msgMax(msgMax), circuit_(1, msgMax) {
    circuit_.compos[0].Number = 1;
    circuit_.compos[0].Kind = p.elemKind;
    circuit_.elems[0].ElemKind = p.elemKind;
    circuit_.elems[0].CompoIndex = 0;
    for (int j = 0; j < 8; ++j) circuit_.elems[0].ParVal[j] = p.parVal[j];
    SetExtended(circuit_.voltages[0], p.voltage);
    SetExtended(circuit_.temps[0], p.temperature);
  }

  uint8_t CalCompo(const Exports& api, uint32_t mode, uint16_t lang = 9) {
    return circuit_.CalCompo(api, mode, Call(lang));
  }

  uint8_t CalOpera(const Exports& api, TOperaRec* op, uint16_t lang = 9) {
    return circuit_.CalOpera(api, op, Call(lang));
  }

  TElemRec& Element() { return circuit_.elems[0]; }
  TCompoRec& Instance() { return circuit_.compos[0]; }
  long double Out() const { return GetExtended(circuit_.out); }
  long double Current() { return GetExtended(circuit_.currents[0]); }
  long double Temperature() { return GetExtended(circuit_.temps[0]); }
  long double Voltage() { return GetExtended(circuit_.voltages[0]); }
  void SetTemperature(long double t) { SetExtended(circuit_.temps[0], t); }
  uint16_t Status() const { return circuit_.status; }
  const wchar_t* Message() const { return MessageBuffer(); }
  void ClearMessage() { circuit_.msg[0] = u'\0'; }

  // The raw records, for checks of bytes and for calls with one argument changed.
  HostArrayOf<TCompoRec>& Compos() { return circuit_.compos; }
  HostArrayOf<TElemRec>& Elems() { return circuit_.elems; }
  HostArrayOf<TExtended>& Voltages() { return circuit_.voltages; }
  HostArrayOf<TExtended>& Currents() { return circuit_.currents; }
  HostArrayOf<TExtended>& LastVoltages() { return circuit_.lastVoltages; }
  HostArrayOf<TExtended>& Temps() { return circuit_.temps; }
  TExtended& OutValue() { return circuit_.out; }
  uint16_t& StatusWord() { return circuit_.status; }
  wchar_t* MessageBuffer() const {
    return reinterpret_cast<wchar_t*>(const_cast<char16_t*>(circuit_.msg.data()));
  }

  long double simTime = 2.0L;
  long double ambient = 25.0L;
  long double timeStep = 1e-3L;
  int32_t elemIndex = 0;  // arguments of the calls, changed by tests of refusals
  int32_t branch = 0;
  int32_t msgMax;

 private:
  CircuitCall Call(uint16_t lang) {
    circuit_.msgMax = msgMax;
    return CircuitCall{lang, elemIndex, branch, simTime, ambient, timeStep};
  }

  Circuit circuit_;
};

}  // namespace refhost
