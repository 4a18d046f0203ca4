// The quantities a run records: the probes of .probe (and with --probe-all every node and
// every element), resolved against the circuit, and their values at a solved point.
#pragma once

#include <string>
#include <vector>

#include "circuit/circuit_model.h"

namespace circuit {

struct Column {
  Probe::Type type{};
  std::string heading;  // "v(out)"
  int a = -1, b = 0;    // Voltage: nodes (b ground unless v(a,b)); Current/Resistance: branch
  int instance = -1;    // Temperature, Power of an instance
  int branch = -1;      // Power of one element
};

// "V", "A", "°C", "W", "Ω" by type.
const char* UnitOf(Probe::Type type);

// The probes as columns: each must name a node, an element or an instance of the circuit.
// With `all`, every node but ground and every branch follow. Without probes and without
// `all`, every node. False with the fault (placed at the probe) otherwise.
bool ResolveProbes(const Circuit& c, const std::vector<Probe>& probes, bool all, std::vector<Column>& out,
                   Diagnostic& fault);

}  // namespace circuit
