// What the engine asks of the plug-in's elements, apart from how the calls are made: the
// host's arrays and exports behind it (host_instances.h), or a stand-in with the same laws
// in the native tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace circuit {

struct PluginMessage {
  int slot;          // the element that reported it
  std::string text;  // one destruction message, without its ";"
};

// A call the plug-in refused, with a structured exception (`code`) or with an error result
// (`code` 0, the result named in `exportName`: "CalCompo (result 1)"): the run stops there.
struct PluginRefusal : std::runtime_error {
  PluginRefusal(const std::string& instance, const std::string& exportName, uint32_t code);
  std::string instance, exportName;
  uint32_t code;
};

// One chain of a variable resistor or potentiometer: the branches of its two parts and its
// rating, which the host checks itself (chain_rating.h).
struct ChainTrack {
  int instance = -1;  // in Circuit::instances
  int first = -1, second = -1;  // branches
  double rating = 0;  // W; 0 (or not a number): no rating, nothing checked
};

class PluginSide {
 public:
  virtual ~PluginSide() = default;
  // The resistance of the element in `slot` at voltage v across it (terminal 0 minus
  // terminal 1), at time t and the temperatures in effect: CalOpera, the law that mode 5
  // commits.
  virtual double Resistance(int slot, double v, double time) = 0;
  // Whether the resistance depends on the voltage within a point (a varistor); the others
  // depend only on the temperature and the time, which a point holds fixed.
  virtual bool VoltageDependent(int slot) const = 0;
  // The accepted point: mode 5 once for each element in `slots`, at its voltage; the
  // currents it gave (Currents[Branch]) and the messages that came with it.
  virtual void Commit(const std::vector<int>& slots, const std::vector<double>& voltages, double time, double dt,
                      std::vector<double>& currents, std::vector<PluginMessage>& messages) = 0;
  // What a host may read in the element's record (ParVal): its power rating, W (0: none, or
  // not checked by the plug-in), and the time at which its resistance stops changing with
  // time (the end of a time-variable resistor's ramp, s; 0: none).
  virtual double PowerRating(int) const { return 0; }
  virtual double RampEnd(int) const { return 0; }
  // The chains whose rating the host checks at every accepted point; none by default.
  virtual const std::vector<ChainTrack>& ChainTracks() const {
    static const std::vector<ChainTrack> none;
    return none;
  }
  // The longest step over which mode 5's heating at `power` moves the temperature of the
  // element's instance by at most `bound` (°C), from the heating law the plug-in documents,
  // for an attempt of `step` at that power; infinity where no step does more.
  virtual double HeatingStep(int, double /*power*/, double /*bound*/, double /*step*/) const { return INFINITY; }
  // Temps[instance], °C.
  virtual double Temperature(int instance) const = 0;
  virtual std::vector<long double> Temperatures() const = 0;
  virtual void SetTemperatures(const std::vector<long double>& t) = 0;
};

}  // namespace circuit
