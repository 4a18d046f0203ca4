// The circuit as the engine solves it: named nodes (0 is ground) and two-terminal branches.
// The plug-in's instances are here as the elements InitParCompo wrote for them, each branch
// between the nodes its element record names; the chains' elements as the host's resistors.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "circuit/netlist.h"

namespace circuit {

struct Branch {
  enum class Type { Resistor, Capacitor, Inductor, VoltageSource, CurrentSource, Plugin } type{};
  std::string name;  // "r1", "xth1", "xp1.2"
  int from = 0, to = 0;  // nodes; the current flows from `from` through the branch to `to`
  double value = 0;      // ohm, farad, henry
  Waveform source;       // V and I
  int slot = -1;         // Plugin: the element's slot in the host's element array
  int instance = -1;     // Plugin and chain parts: the instance in Circuit::instances
  Position at;
};

struct Instance {
  std::string name;  // "xth1"
  int kind = 0;
  std::vector<int> branches;  // its elements, in the order InitParCompo wrote them
  Position at;
};

struct Circuit {
  std::vector<std::string> nodes{"0"};
  std::vector<Position> nodeAt{Position{}};  // where each node is first written
  std::unordered_map<std::string, int> nodeIndex{{"0", 0}};  // of `nodes`, kept by Node()
  std::vector<Branch> branches;
  std::vector<Instance> instances;

  // The node of that name, added when new.
  int Node(const NodeRef& ref);
  int FindNode(const std::string& name) const;      // -1 when absent
  int FindBranch(const std::string& name) const;    // -1 when absent
  int FindInstance(const std::string& name) const;  // -1 when absent
};

// A source, R, C or L of the netlist as a branch.
void AddPlainElement(Circuit& c, const NetElement& e);

// Every node reaches ground through resistances, sources and inductors, and no loop is made
// of voltage sources and inductors alone: otherwise the fault, placed where the node or the
// closing branch is written.
bool CheckTopology(const Circuit& c, Diagnostic& fault);

}  // namespace circuit
