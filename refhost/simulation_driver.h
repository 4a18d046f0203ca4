// One circuit element of the plug-in stepped through time as a host does it: the host's
// arrays of one instance and one element, current-only calls (modes 1 and 2), the operating-
// point resistance (CalOpera) and time steps (mode 5) that heat the instance and collect
// destruction messages.
#pragma once

#include <cstdint>
#include <string>

#include "kovrim.h"
#include "refhost/circuit.h"

namespace refhost {

struct StepOutcome {
  uint8_t result;         // 0, or 1 after error 11
  long double current;    // OutValue: the current, A
  long double power;      // |V I|, W
  long double temperature;  // the instance's temperature after the step, degC
};

class SimulationDriver {
 public:
  // `element` is copied into the element array with its CompoIndex set to 0; the instance is
  // named `name` + `number` in destruction messages. Temperature starts at the ambient.
  SimulationDriver(const Plugin& plugin, const TElemRec& element, long double ambient = 25.0L,
                   const char16_t* name = u"Res", uint16_t number = 1, uint16_t lang = 9,
                   int32_t msgMax = 4000);

  void SetTemperature(long double t) { SetExtended(circuit_.temps[0], t); }
  long double Temperature() { return GetExtended(circuit_.temps[0]); }
  long double Time() const { return time_; }
  // The simulation time of the next call; a host that counts steps sets each step's time from
  // its index rather than letting Step add the steps up.
  void SetTime(long double t) { time_ = t; }

  // Current for voltage v in mode 2 (the current) without advancing time or heating.
  long double Current(long double v);
  // The element's resistance at voltage v, the present temperature and time (CalOpera).
  long double Resistance(long double v);
  // One time step of dt at voltage v (mode 5); time advances by dt afterwards.
  StepOutcome Step(long double v, long double dt);

  // Destruction messages collected so far, each ending with ";".
  std::u16string Messages() const;
  void ClearMessages();
  uint16_t Status() const { return circuit_.status; }

 private:
  // The call at voltage v, at the present time, with step dt.
  CircuitCall At(long double v, long double dt);

  const Plugin& plugin_;
  Circuit circuit_;
  uint16_t lang_;
  long double ambient_;
  long double time_ = 0.0L;
};

}  // namespace refhost
