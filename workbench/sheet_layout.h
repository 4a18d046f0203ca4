// A circuit without placement laid out as a person draws it (docs/NETLIST.md, "The bench's
// layout"): the source standing on the left, the signal running left to right along a rail
// at the top, each part to ground standing under its node, a chain of parts down to ground as
// one column, the ground along the bottom, and each node one connected wire.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "workbench/circuit_sheet.h"

namespace workbench {

// The sheet's parts (each with `nodes` naming the node of every point, "0" the ground) placed
// and turned, a ground added where a node is "0", and every node's points joined by wires.
void LayOut(CircuitSheet& sheet, const std::map<std::string, std::vector<std::string>>& nodes);

// Every node's points joined into one connected wire, node by node in the order given (the
// parts where they are).
void WireNodes(CircuitSheet& sheet, const std::vector<std::vector<std::string>>& nodes);

}  // namespace workbench
