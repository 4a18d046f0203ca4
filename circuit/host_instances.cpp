// Making the instances through the exports, and the run's calls on the host's arrays.
#include "circuit/host_instances.h"

#include <cmath>
#include <cstring>

#include "circuit/chain_split.h"
#include "circuit/element_terminals.h"
#include "circuit/host_values.h"
#include "refhost/seh.h"
#include "text/utf8.h"

namespace circuit {

namespace {

// The resistance of a chain element (kind 23): its share of the nominal ParVal[0] at the
// setting ParVal[2] under the law ParVal[3], ParVal[9] telling the first part from the second.
double ChainPartValue(const TElemRec& r) {
  const ChainParts parts = SplitChain(static_cast<double>(r.ParVal[0]), static_cast<double>(r.ParVal[2]), r.ParVal[3] != 0);
  return r.ParVal[9] == 0 ? parts.first : parts.second;
}


// Build allocates one unit more than this, for the terminating zero.
constexpr int32_t kMessageMax = 4000;    // of the message buffer of mode 5
constexpr uint32_t kCompoCodeBase = 0x4B000000u;  // the host's own codes: base + number

// Element slots an instance needs by kind: a variable resistor's chain has two elements, a
// potentiometer's two chains four.
int SlotsOfKind(int kind) { return kind == rkVariable ? 2 : kind == rkPotentiometer ? 4 : 1; }

// Point counts as MakeCompo wrote them, and their kinds' names, for the node count's message.
std::string NodeCountFault(const NetElement& e, int points) {
  return "kind " + std::to_string(e.kind) + " (" + KindLabel(e.kind) + ") needs " + std::to_string(points) + " nodes, '" +
         e.name + "' has " + std::to_string(e.nodes.size()) + " (expected one node per connection point)";
}

}  // namespace

// Fills the records, temperatures and setups of all instances, which share one index: the
// instance's place among the netlist's instances. It then sizes the per-slot arrays. It stops at
// the first fault, and must succeed before EmitInstance runs, which reads all of these.
bool HostCircuit::MakeInstances(const Netlist& netlist, BuildFault& fault) {
  std::vector<const NetElement*> instances;
  for (const NetElement& e : netlist.elements)
    if (e.type == NetElement::Type::Instance) instances.push_back(&e);
  if (instances.size() > 65535) {
    fault = {BuildFault::Kind::Netlist, {instances[65535]->at, "more than 65535 instances (expected at most 65535)"}};
    return false;
  }
  const int32_t count = static_cast<int32_t>(instances.size());
  compos_.Resize(count);
  temps_.Resize(count);
  setups_.assign(instances.size(), {});
  // Returns false so that a caller can record the refusal and leave in one statement.
  const auto refused = [&](const NetElement& e, const char* name, uint32_t code) {
    fault = {BuildFault::Kind::Refused, {e.at, PluginRefusal(e.name, name, code).what()}};
    return false;
  };
  for (int32_t i = 0; i < count; ++i) {
    const NetElement& e = *instances[static_cast<size_t>(i)];
    TCompoRec& record = compos_[i];
    // The netlist's number (instance_numbers.h), which the plug-in's messages show; the
    // code is unique with it.
    record.CompoCode = kCompoCodeBase + static_cast<uint32_t>(e.number);
    record.Kind = static_cast<uint16_t>(e.kind);
    record.Number = static_cast<uint16_t>(e.number);
    const uint32_t make =
        refhost::Refused([&] { plugin_.Api().MakeCompo(0, static_cast<uint32_t>(i), compos_.Variable(), 0, 0, 0, lang_); });
    if (make) return refused(e, "MakeCompo", make);
    // PointCount is read only after MakeCompo has run, as that call writes it. EmitInstance relies
    // on this match: it takes the node at place p as the one for connection point p.
    if (e.nodes.size() != compos_[i].PointCount) {
      fault = {BuildFault::Kind::Netlist, {e.kindAt, NodeCountFault(e, compos_[i].PointCount)}};
      return false;
    }
    InstanceSetup& setup = setups_[static_cast<size_t>(i)];
    setup.name = e.name, setup.kind = e.kind, setup.at = e.at, setup.typed = e.values;
    // The labels of a kind are fetched once and shared. Setups keep a pointer to the entry, so
    // entries of labels_ must stay in place while setups_ is in use.
    auto labels = labels_.find(e.kind);
    if (labels == labels_.end()) labels = labels_.emplace(e.kind, FormLabels(plugin_, e.kind, lang_)).first;
    setup.labels = &labels->second;
    const WrittenValues written = Written(e, *setup.labels);
    setup.typedFields = written.typed;
    // The fields as the user wrote them, counted before CtlValCompo cuts the text.
    if (setup.typedFields > KOVRIM_PARTEXT_FIELDS) {
      // Counting from 0, the field at this index is the first one too many, so the fault points at
      // it.
      fault = {BuildFault::Kind::Netlist, {FieldPositions(e.values, e.valuesAt)[KOVRIM_PARTEXT_FIELDS],
                                           "'" + e.name + "' has " + std::to_string(setup.typedFields) +
                                               " values (expected at most 20 fields)"}};
      return false;
    }
    setup.check = refhost::CheckValues(plugin_, written.text, kValuesMaxLen, e.kind, lang_);
    if (setup.check.refusal) return refused(e, "CtlValCompo", setup.check.refusal);
    Diagnostic lost;
    // With mendValues_ set, a field lost in the check is no fault and the instance is made from
    // the checked text.
    if (!mendValues_ && LostField(plugin_, e, setup.typedFields, *setup.labels, setup.check, lost)) {
      fault = {BuildFault::Kind::Netlist, lost};
      return false;
    }
    const std::vector<std::u16string>& fields = setup.check.fieldsAfter;
    // Counted again because the checked text, not the typed one, is what gets stored, and the loop
    // below uses this count to index ParText.
    if (fields.size() > KOVRIM_PARTEXT_FIELDS) {
      fault = {BuildFault::Kind::Netlist, {e.at, "'" + e.name + "' has " + std::to_string(fields.size()) +
                                                     " values (expected at most 20 fields)"}};
      return false;
    }
    for (size_t f = 0; f < fields.size(); ++f) {
      // A field of exactly KOVRIM_PARTEXT_CHARS is refused too, since the terminating zero needs
      // the last place.
      if (fields[f].size() >= KOVRIM_PARTEXT_CHARS) {
        fault = {BuildFault::Kind::Netlist, {e.at, "value " + std::to_string(f) + " of '" + e.name + "' \"" +
                                                       text::ToUtf8(fields[f]) + "\" is too long (expected at most 15 characters)"}};
        return false;
      }
      refhost::SetField(compos_[i].ParText[f], fields[f].c_str());
    }
    refhost::SetExtended(temps_[i], e.hasTemp ? e.temp : ambient_);
    // A pointer into compos_, so that array must not be resized after this.
    setup.record = &compos_[i];
    // Kept as its two texts, from which the report splits the fields again.
    std::vector<std::u16string>().swap(setup.check.fieldsBefore);
    // Swapping with an empty vector gives the memory back, which clear() need not do. `fields`
    // refers to this vector, so the swap has to follow the copying loop.
    std::vector<std::u16string>().swap(setup.check.fieldsAfter);
  }
  int32_t slots = 0;
  for (const NetElement* e : instances) slots += SlotsOfKind(e->kind);
  // Slot numbers are passed as 16-bit values, 0 to 65535, which makes 65536 the most there can be.
  if (slots > 65536) {
    fault = {BuildFault::Kind::Netlist, {instances.back()->at, "more than 65536 element slots (expected fewer instances)"}};
    return false;
  }
  // Sized once for all instances, because each setup later keeps a view into elems_ that a resize
  // would leave dangling. Two variable resistors and one potentiometer take 2 + 2 + 4 = 8 slots.
  elems_.Resize(slots);
  voltages_.Resize(slots), currents_.Resize(slots), lastVoltages_.Resize(slots);
  slotInstance_.assign(static_cast<size_t>(slots), -1);
  slotVaristor_.assign(static_cast<size_t>(slots), false);
  slotTimed_.assign(static_cast<size_t>(slots), false);
  lastQuery_.assign(static_cast<size_t>(slots), {});
  return true;
}

// Has InitParCompo write the elements of instance i, then adds them to the circuit as branches.
// Calls must come in instance order, as each begins at the slot where the one before ended. After
// a failure the circuit may already hold new nodes and branches, so it is not to be used.
bool HostCircuit::EmitInstance(size_t i, const NetElement& e, Circuit& circuit, BuildFault& fault) {
  InstanceSetup& setup = setups_[i];
  const uint16_t first = nextSlot_;
  uint16_t slot = first;
  uint8_t result = 0;
  const uint32_t refusal = refhost::Refused([&] {
    result = plugin_.Api().InitParCompo(0, static_cast<uint32_t>(i), &slot, compos_.Variable(), elems_.Variable(), 0,
                                        &counter_, 0, lang_, nullptr, 0);
  });
  if (refusal) {
    fault = {BuildFault::Kind::Refused, {e.at, PluginRefusal(e.name, "InitParCompo", refusal).what()}};
    return false;
  }
  if (result != 1) {
    fault = {BuildFault::Kind::Unavailable, {e.at, "InitParCompo wrote no element for '" + e.name + "' (result " +
                                                       std::to_string(result) + ")"}};
    return false;
  }
  setup.firstSlot = first;
  // `slot` went in as the first free slot and comes back as the last one written: in at 4 and back
  // at 5 means two elements, and the next instance starts at 6.
  setup.elements = {&elems_[first], static_cast<size_t>(slot - first + 1)};
  nextSlot_ = static_cast<uint16_t>(slot + 1);

  std::vector<int> pointNodes;
  for (const NodeRef& n : e.nodes) pointNodes.push_back(circuit.Node(n));
  std::vector<Terminals> terminals;
  std::string why;
  if (!MapTerminals({setup.elements.begin(), setup.elements.end()}, pointNodes, e.name, circuit, terminals, why)) {
    fault = {BuildFault::Kind::Unavailable, {e.at, why}};
    return false;
  }
  Instance instance;
  instance.name = e.name, instance.kind = e.kind, instance.at = e.at;
  const size_t many = setup.elements.size();
  for (size_t k = 0; k < many; ++k) {
    const TElemRec& r = setup.elements[k];
    Branch b;
    b.name = many == 1 ? e.name : e.name + "." + std::to_string(k + 1);
    b.from = terminals[k].from, b.to = terminals[k].to;
    // The instance is appended only after this loop, so the present size is the index it will get.
    b.instance = static_cast<int>(circuit.instances.size());
    b.at = e.at;
    b.slot = first + static_cast<int>(k);
    slotInstance_[static_cast<size_t>(b.slot)] = static_cast<int>(i);
    slotVaristor_[static_cast<size_t>(b.slot)] = r.ElemKind == KOVRIM_ELEM_VARISTOR;
    slotTimed_[static_cast<size_t>(b.slot)] = r.ElemKind == KOVRIM_ELEM_TIME_VARIABLE;
    if (r.ElemKind == KOVRIM_ELEM_CHAIN) {
      // The host's own element: a resistor of its share of the chain; the first part opens
      // a track, the second closes it.
      b.type = Branch::Type::Resistor;
      b.value = ChainPartValue(r);
      // The track's indices are taken before the push below, so they name this very branch. A
      // second part closes only the latest track, and only while that is open.
      if (r.ParVal[9] == 0)
        tracks_.push_back({static_cast<int>(circuit.instances.size()), static_cast<int>(circuit.branches.size()), -1,
                           static_cast<double>(r.ParVal[1])});
      else if (!tracks_.empty() && tracks_.back().second < 0)
        tracks_.back().second = static_cast<int>(circuit.branches.size());
    } else if (r.ElemKind == 0 || r.ElemKind == 3 || r.ElemKind == 4 || r.ElemKind == 5) {
      // The value stays 0 here: the resistance comes from the plug-in, asked through the slot.
      b.type = Branch::Type::Plugin;
    } else {
      fault = {BuildFault::Kind::Unavailable, {e.at, "InitParCompo wrote element kind " + std::to_string(r.ElemKind) +
                                                         " for '" + e.name + "', which no host calculates"}};
      return false;
    }
    instance.branches.push_back(static_cast<int>(circuit.branches.size()));
    circuit.branches.push_back(b);
  }
  circuit.instances.push_back(instance);
  return true;
}

// Moves the wiper of a built instance by writing the setting into its chain records and splitting
// again, for every chain it has. A linear 10000 ohm track set from 50 to 25 goes from 5000 and
// 5000 ohm to 2500 and 7500. False when the name is unknown or the instance has no chain. The
// circuit must be the one built here, as its slots index elems_.
bool HostCircuit::SetChainSetting(Circuit& circuit, const std::string& instance, double setting) {
  const int i = circuit.FindInstance(instance);
  if (i < 0) return false;
  bool chain = false;
  for (int b : circuit.instances[static_cast<size_t>(i)].branches) {
    Branch& branch = circuit.branches[static_cast<size_t>(b)];
    TElemRec& r = elems_[branch.slot];
    if (r.ElemKind != KOVRIM_ELEM_CHAIN) continue;
    r.ParVal[2] = setting;
    branch.value = ChainPartValue(r);
    chain = true;
  }
  return chain;
}

// Makes all instances first, then adds the branches in netlist order, and checks the topology
// last, when every branch is there. Meant for one call per object, since nextSlot_ and tracks_
// carry on from where they stand.
bool HostCircuit::Build(const Netlist& netlist, Circuit& circuit, BuildFault& fault) {
  ambient_ = netlist.ambient;
  msg_.assign(kMessageMax + 1, u'\0');
  if (!MakeInstances(netlist, fault)) return false;
  // Counts instances only, in the order MakeInstances gathered them: for r1, xth1, v1, xr2 it is 0
  // at xth1 and 1 at xr2.
  size_t i = 0;
  for (const NetElement& e : netlist.elements) {
    if (e.type != NetElement::Type::Instance) {
      AddPlainElement(circuit, e);
    } else if (!EmitInstance(i++, e, circuit, fault)) {
      return false;
    }
  }
  Diagnostic topology;
  if (!CheckTopology(circuit, topology)) {
    fault = {BuildFault::Kind::Netlist, topology};
    return false;
  }
  return true;
}

// Only for slots that EmitInstance has filled; the others hold -1, which is no index.
const std::string& HostCircuit::InstanceOfSlot(int slot) const {
  return setups_[static_cast<size_t>(slotInstance_[static_cast<size_t>(slot)])].name;
}

// Asks the plug-in only when the answer can differ from the last one for this slot. A varistor is
// asked every time because it depends on v; other elements are asked again when their instance's
// temperature changes, and time-variable ones also when the time does.
double HostCircuit::Resistance(int slot, double v, double time) {
  LastQuery& last = lastQuery_[static_cast<size_t>(slot)];
  const bool varistor = slotVaristor_[static_cast<size_t>(slot)];
  const TExtended& temp = temps_[slotInstance_[static_cast<size_t>(slot)]];
  // The temperatures are compared byte by byte, so even the smallest change leads to a new call.
  if (last.held && !varistor && std::memcmp(last.temp.Bytes, temp.Bytes, sizeof temp.Bytes) == 0 &&
      (!slotTimed_[static_cast<size_t>(slot)] || last.time == time))
    return last.resistance;
  refhost::SetExtended(voltages_[slot], v);
  TOperaRec op{};
  const uint32_t refusal = refhost::Refused([&] {
    plugin_.Api().CalOpera(0, elems_.Variable(), voltages_.Variable(), 0, lang_, 0, slot, 0, &op, slot, 0,
                           refhost::ExtendedSlot(time), refhost::ExtendedSlot(ambient_), TUnused24{{0, 0, 0, 0, 0, 0}},
                           temps_.Variable());
  });
  ++calls_.calOpera;
  // Thrown before the answer is stored, so a refused call never becomes the remembered one.
  if (refusal) throw PluginRefusal(InstanceOfSlot(slot), "CalOpera", refusal);
  if (!varistor) last = {true, temp, time, op.OpValues[0]};
  return op.OpValues[0];
}

bool HostCircuit::VoltageDependent(int slot) const {
  return slotVaristor_[static_cast<size_t>(slot)];
}

// Runs mode 5 for each slot in turn; `slots`, `voltages` and `currents` go by the same index k. A
// refusal throws midway, when the slots before it are already done.
void HostCircuit::Commit(const std::vector<int>& slots, const std::vector<double>& voltages, double time, double dt,
                         std::vector<double>& currents, std::vector<PluginMessage>& messages) {
  currents.assign(slots.size(), 0);
  for (size_t k = 0; k < slots.size(); ++k) {
    const int slot = slots[k];
    refhost::SetExtended(voltages_[slot], voltages[k]);
    // Cleared for each slot, or the message of an earlier one would be read again.
    msg_[0] = u'\0';
    TExtended out{};
    uint16_t status = 0;
    uint8_t result = 0;
    const uint32_t refusal = refhost::Refused([&] {
      result = plugin_.Api().CalCompo(5, compos_.Variable(), elems_.Variable(), lang_, 0, slot, currents_.Variable(),
                                      lastVoltages_.Variable(), &out, voltages_.Variable(), slot, 0, temps_.Variable(),
                                      refhost::ExtendedSlot(time), refhost::ExtendedSlot(ambient_),
                                      refhost::ExtendedSlot(dt), 0, reinterpret_cast<wchar_t*>(msg_.data()),
                                      kMessageMax, 0, &status, TUnused8{{0, 0}});
    });
    ++calls_.mode5;
    if (refusal) throw PluginRefusal(InstanceOfSlot(slot), "CalCompo", refusal);
    // A call that returns normally but with a nonzero result ends the run as a refusal does, with
    // code 0.
    if (result != 0) throw PluginRefusal(InstanceOfSlot(slot), "CalCompo (result " + std::to_string(result) + ")", 0);
    currents[k] = static_cast<double>(refhost::GetExtended(currents_[slot]));
    if (msg_[0] == u'\0') continue;  // no message: nothing to split
    // Copies up to the first zero only, as older text may lie behind it. One call can give several
    // messages, all told under this slot.
    std::u16string text(msg_.data());
    for (const std::u16string& m : refhost::SplitFields(text)) messages.push_back({slot, text::ToUtf8(m)});
  }
}

// Finds the record by its offset in the instance: with firstSlot 4, slot 5 is elements[1].
const TElemRec& HostCircuit::RecordOfSlot(int slot) const {
  const InstanceSetup& s = setups_[static_cast<size_t>(slotInstance_[static_cast<size_t>(slot)])];
  return s.elements[static_cast<size_t>(slot - s.firstSlot)];
}

// 0 means no rating to watch. Chains give 0 because ChainRatingMessages checks them by their
// tracks.
double HostCircuit::PowerRating(int slot) const {
  const TElemRec& r = RecordOfSlot(slot);
  return r.ElemKind == KOVRIM_ELEM_CHAIN ? 0 : static_cast<double>(r.ParVal[1]);
}

double HostCircuit::RampEnd(int slot) const {
  const TElemRec& r = RecordOfSlot(slot);
  return r.ElemKind == KOVRIM_ELEM_TIME_VARIABLE ? static_cast<double>(r.ParVal[6]) : 0;
}

// Estimates the longest step that keeps the temperature's move within `bound`, from its distance
// to the value it would settle at under this power. INFINITY means the element sets no limit.
double HostCircuit::HeatingStep(int slot, double power, double bound, double step) const {
  const TElemRec& r = RecordOfSlot(slot);
  const double t = Temperature(r.CompoIndex);
  if (r.ElemKind == KOVRIM_ELEM_THERMISTOR) {
    // The step shrinks in proportion: a distance of 20 with a bound of 5 allows a quarter of
    // `step`.
    const double distance = std::fabs(ambient_ + power * r.ParVal[3] - t);
    return distance > bound ? step * bound / distance : INFINITY;
  }
  if (r.ElemKind != KOVRIM_ELEM_STANDARD && r.ElemKind != KOVRIM_ELEM_TIME_VARIABLE) return INFINITY;
  const double s = r.ParVal[3], tau = r.ParVal[4], h = r.ParVal[5];
  // Written as a negation so that a NaN tau also means no limit; it keeps zero out of the division
  // below too.
  if (!(h != 0 && s != 0 && tau > 0)) return INFINITY;
  const double distance = std::fabs(ambient_ + power / (h * s) - t);
  // Solves distance * dt / (tau + dt) = bound for dt. With distance 60, bound 10 and tau 5 s, dt
  // is 10 * 5 / 50 = 1 s, and 60 * 1 / 6 is 10 again. At a distance up to the bound no step is too
  // long, and the formula would divide by zero or turn negative.
  return distance > bound ? bound * tau / (distance - bound) : INFINITY;
}

double HostCircuit::Temperature(int instance) const { return static_cast<double>(refhost::GetExtended(temps_[instance])); }

// A copy by instance index, in the form SetTemperatures takes back.
std::vector<long double> HostCircuit::Temperatures() const {
  std::vector<long double> t(static_cast<size_t>(temps_.Count()));
  for (int32_t i = 0; i < temps_.Count(); ++i) t[static_cast<size_t>(i)] = refhost::GetExtended(temps_[i]);
  return t;
}

// `t` may not be longer than temps_. Resistance needs no reset after this, as it compares the
// temperatures itself.
void HostCircuit::SetTemperatures(const std::vector<long double>& t) {
  for (size_t i = 0; i < t.size(); ++i) refhost::SetExtended(temps_[static_cast<int32_t>(i)], t[i]);
}

}  // namespace circuit
