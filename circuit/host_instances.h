// The plug-in's instances of a netlist made as a host makes them, and the engine's calls on
// the host's arrays. Once before the run, in the host's order: MakeCompo for every instance
// on one component array (Number from the netlist, instance_numbers.h), CtlValCompo on its
// values text, the fields into ParText; then InitParCompo for each instance into one element
// array for the whole circuit, the slot and the element counter running on from one instance
// to the next. The element records it wrote place the elements between the instance's nodes.
// Temps holds one entry per instance (CompoIndex); Voltages, Currents and LastVoltages one per
// element slot (Branch).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "circuit/chain_rating.h"
#include "circuit/circuit_model.h"
#include "circuit/plugin_side.h"
#include "kovrim.h"
#include "refhost/descriptor.h"
#include "refhost/host_arrays.h"
#include "refhost/plugin.h"
#include "refhost/values_check.h"

namespace circuit {

// An instance's element records where the plug-in keeps them, in the host's element array.
struct ElementRecords {
  const TElemRec* first = nullptr;
  size_t count = 0;
  const TElemRec* begin() const { return first; }
  const TElemRec* end() const { return first + count; }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const TElemRec& operator[](size_t k) const { return first[k]; }
};

// What each instance became, for the front ends' report. The records are the host's arrays'
// own (one component record per instance, held once), which stay in place while the
// HostCircuit lives; the labels are shared by the instances of a kind.
struct InstanceSetup {
  std::string name;
  int kind = 0;
  Position at;
  std::u16string typed;               // as written in values=
  size_t typedFields = 0;             // fields the user wrote
  const std::vector<refhost::DescriptorRow>* labels = nullptr;  // the kind's edit form
  refhost::ValuesCheck check;         // CtlValCompo on the completed text: its texts (no fields)
  const TCompoRec* record = nullptr;  // as MakeCompo and InitParCompo left it, with its ParText
  ElementRecords elements;            // as InitParCompo wrote them
  uint16_t firstSlot = 0;
};

struct BuildFault {
  enum class Kind { Netlist, Refused, Unavailable } kind = Kind::Netlist;
  Diagnostic d;  // Netlist: placed in the file; the others: the text in `what`
};

// Calls made into the plug-in during the run (CalOpera's answered from the last call apart).
struct PluginCallCount {
  long calOpera = 0, mode5 = 0;
};

class HostCircuit : public PluginSide {
 public:
  HostCircuit(const refhost::Plugin& plugin, uint16_t lang) : plugin_(plugin), lang_(lang) {}

  // Makes the instances and the circuit; false with the fault, when nothing may be run.
  bool Build(const Netlist& netlist, Circuit& circuit, BuildFault& fault);
  const std::vector<InstanceSetup>& Instances() const { return setups_; }

  double Resistance(int slot, double v, double time) override;
  bool VoltageDependent(int slot) const override;
  void Commit(const std::vector<int>& slots, const std::vector<double>& voltages, double time, double dt,
              std::vector<double>& currents, std::vector<PluginMessage>& messages) override;
  // ParVal[1] of the element the plug-in steps (a chain's is never checked), and ts
  // (ParVal[6]) of a time-variable resistor.
  double PowerRating(int slot) const override;
  double RampEnd(int slot) const override;
  // Kinds 0 and 5 with Newton cooling: T := P dt / (h S (dt + tau)) + (Ta dt + T tau) / (dt + tau)
  // moves T by dt / (dt + tau) of its distance D to Ta + P / (h S), so at most `bound` for
  // dt <= bound tau / (D - bound). A thermistor (T := Ta + P Rth, no thermal mass) moves by
  // its distance whatever the step, which is taken to shrink in proportion (the power of a
  // shorter step is nearer the last one's).
  double HeatingStep(int slot, double power, double bound, double step) const override;
  double Temperature(int instance) const override;
  std::vector<long double> Temperatures() const override;
  void SetTemperatures(const std::vector<long double>& t) override;

  // The setting of a variable resistor's or a potentiometer's chains changed between two
  // points (the on-screen control moved during a run): `setting` (percent) goes into the
  // instance's element records, and its chain parts in `circuit` are split anew, so that the
  // next point is solved with them. False when `instance` has no chain.
  bool SetChainSetting(Circuit& circuit, const std::string& instance, double setting);

  // A typed field that CtlValCompo replaces by its default or cuts off is a fault of the
  // netlist (host_values.h) unless mending is asked for: then the instance runs with the
  // default, and the front end tells it from Instances().
  void SetMendValues(bool on) { mendValues_ = on; }

  // The chains of the variable resistors and potentiometers, with their ratings, for the
  // host's own rating check (chain_rating.h).
  const std::vector<ChainTrack>& ChainTracks() const override { return tracks_; }

  const PluginCallCount& Calls() const { return calls_; }
  // The next CalOpera of every element is a call, not its last answer (a benchmark's measure
  // of what a call costs).
  void ForgetAnswers() {
    for (LastQuery& q : lastQuery_) q.held = false;
  }

 private:
  bool MakeInstances(const Netlist& netlist, BuildFault& fault);
  bool EmitInstance(size_t i, const NetElement& e, Circuit& circuit, BuildFault& fault);
  const std::string& InstanceOfSlot(int slot) const;
  const TElemRec& RecordOfSlot(int slot) const;  // as InitParCompo wrote it

  const refhost::Plugin& plugin_;
  uint16_t lang_;
  double ambient_ = 25;
  std::vector<InstanceSetup> setups_;
  std::vector<ChainTrack> tracks_;
  std::map<int, std::vector<refhost::DescriptorRow>> labels_;  // per kind
  std::vector<int> slotInstance_;  // per slot: the instance
  std::vector<bool> slotVaristor_;  // per slot: a law that depends on the voltage
  std::vector<bool> slotTimed_;     // per slot: a law that depends on the time
  // Per slot: CalOpera's last answer and what it was asked at. The law of an element that is
  // not a varistor reads only its record (which no call changes), its instance's temperature,
  // the ambient and, in time, the time: asked again with these unchanged, it answers the same.
  struct LastQuery {
    bool held = false;
    TExtended temp{};
    double time = 0, resistance = 0;
  };
  std::vector<LastQuery> lastQuery_;
  uint16_t nextSlot_ = 0, counter_ = 0;
  refhost::HostArrayOf<TCompoRec> compos_;
  refhost::HostArrayOf<TElemRec> elems_;
  refhost::HostArrayOf<TExtended> voltages_, currents_, lastVoltages_;
  mutable refhost::HostArrayOf<TExtended> temps_;
  std::vector<char16_t> msg_;
  bool mendValues_ = false;
  PluginCallCount calls_;
};

}  // namespace circuit
