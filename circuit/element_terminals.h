// Where the elements of one instance lie in the circuit, read from the records InitParCompo
// wrote: terminal 0 at connection point PointA, terminal 1 at PointB; a terminal at point -1
// is the inner junction that link A names (terminal LinkAPin of element LinkANumber), which
// may itself lie at -1 and link on.
#pragma once

#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "kovrim.h"

namespace circuit {

struct Terminals {
  int from, to;  // nodes of terminal 0 and terminal 1
};

// `pointNodes[p]`: the node written for connection point p. An inner junction that lies at
// no point gets a node of its own, named after the instance and the lowest element number of
// the terminals that meet there ("xp1.j2"). False with the fault when a record names a point
// or an element the instance does not have.
bool MapTerminals(const std::vector<TElemRec>& elements, const std::vector<int>& pointNodes, const std::string& instance,
                  Circuit& circuit, std::vector<Terminals>& out, std::string& fault);

}  // namespace circuit
