// Nodes, branches and the two topology rules of a solvable circuit.
#include "circuit/circuit_model.h"

#include <numeric>

namespace circuit {

// Builds the circuit's graph and decides whether it can be solved. Nodes get their index in the
// order they are first mentioned, and branches refer to them by that index, with ground already
// present as 0. CheckTopology then makes two passes over the finished branch list with disjoint
// sets of nodes, one to find loops of fixed voltages and one to find nodes cut off from ground. It
// has to run after the last branch is added, because a later branch could close a loop or supply a
// missing path.
int Circuit::Node(const NodeRef& ref) {
  const int found = FindNode(ref.name);
  if (found >= 0) return found;
  nodes.push_back(ref.name);
  nodeAt.push_back(ref.at);
  // The three containers must grow together: CheckTopology takes a node's name and its position by
  // the same index.
  nodeIndex.emplace(ref.name, static_cast<int>(nodes.size()) - 1);
  return static_cast<int>(nodes.size()) - 1;
}

int Circuit::FindNode(const std::string& name) const {
  const auto it = nodeIndex.find(name);
  return it == nodeIndex.end() ? -1 : it->second;
}

int Circuit::FindBranch(const std::string& name) const {
  for (size_t i = 0; i < branches.size(); ++i)
    if (branches[i].name == name) return static_cast<int>(i);
  return -1;
}

int Circuit::FindInstance(const std::string& name) const {
  for (size_t i = 0; i < instances.size(); ++i)
    if (instances[i].name == name) return static_cast<int>(i);
  return -1;
}

void AddPlainElement(Circuit& c, const NetElement& e) {
  Branch b;
  using T = NetElement::Type;
  // The last case takes whatever is left, so an element of type Instance must not come here; it
  // would turn into a current source.
  b.type = e.type == T::Resistor        ? Branch::Type::Resistor
           : e.type == T::Capacitor     ? Branch::Type::Capacitor
           : e.type == T::Inductor      ? Branch::Type::Inductor
           : e.type == T::VoltageSource ? Branch::Type::VoltageSource
                                        : Branch::Type::CurrentSource;
  b.name = e.name;
  b.from = c.Node(e.nodes[0]);
  b.to = c.Node(e.nodes[1]);
  b.value = e.value;
  b.source = e.source;
  b.at = e.at;
  c.branches.push_back(b);
}

namespace {

// Disjoint sets over node indices. Find shortens the path as it climbs: with parents 3 to 2, 2 to
// 1 and 1 to 0, Find(3) hangs 3 under 1, steps to 1 and ends at 0.
class Sets {
 public:
  explicit Sets(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
  int Find(int x) {
    while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
    return x;
  }
  bool Join(int a, int b) {  // false when they were joined already
    a = Find(a), b = Find(b);
    if (a == b) return false;
    parent_[a] = b;
    return true;
  }

 private:
  std::vector<int> parent_;
};

// At DC a capacitor is open, and a current source does not settle the potential of its nodes, so
// neither counts as a path to ground.
bool Conducts(Branch::Type t) { return t != Branch::Type::Capacitor && t != Branch::Type::CurrentSource; }
// An inductor is a short at DC, so it fixes its voltage at 0 just as a source fixes its own.
bool FixesVoltage(Branch::Type t) { return t == Branch::Type::VoltageSource || t == Branch::Type::Inductor; }

// The names of the voltage sources and inductors on the path from `from` to `to` among the
// branches before `end` that fix a voltage.
std::string LoopNames(const Circuit& c, size_t end, int from, int to) {
  // A breadth-first search from `from` that notes the branch by which each node was reached; the
  // names are then collected backwards from `to`.
  std::vector<int> via(c.nodes.size(), -1);  // the branch by which a node was reached
  std::vector<int> queue{from};
  std::vector<bool> seen(c.nodes.size(), false);
  seen[from] = true;
  for (size_t q = 0; q < queue.size(); ++q) {
    const int n = queue[q];
    for (size_t i = 0; i < end; ++i) {
      const Branch& b = c.branches[i];
      if (!FixesVoltage(b.type) || (b.from != n && b.to != n)) continue;
      const int other = b.from == n ? b.to : b.from;
      if (seen[other]) continue;
      seen[other] = true;
      via[other] = static_cast<int>(i);
      queue.push_back(other);
    }
  }
  std::string names;
  for (int n = to; n != from && via[n] >= 0;) {
    const Branch& b = c.branches[via[n]];
    names += ", " + b.name;
    n = b.from == n ? b.to : b.from;
  }
  return names;
}

}  // namespace

bool CheckTopology(const Circuit& c, Diagnostic& fault) {
  Sets loops(c.nodes.size());
  for (size_t i = 0; i < c.branches.size(); ++i) {
    const Branch& b = c.branches[i];
    if (!FixesVoltage(b.type)) continue;
    // Join fails when earlier branches already tie the two nodes, so this one closes the loop.
    // With v1 from 1 to 0, l1 from 1 to 2 and v2 from 2 to 0, the fault falls on v2 and the names
    // read "v2, v1, l1". A branch with both ends on one node fails too and is named alone.
    if (!loops.Join(b.from, b.to)) {
      fault = {b.at, "a loop of voltage sources and inductors: " + b.name + LoopNames(c, i, b.from, b.to) +
                         " (expected at most one fixed voltage between two nodes; add a resistance)"};
      return false;
    }
  }
  Sets paths(c.nodes.size());
  for (const Branch& b : c.branches)
    if (Conducts(b.type)) paths.Join(b.from, b.to);
  // Ground itself needs no check. The fault goes to the first stranded node in index order, which
  // is the order of first mention.
  for (size_t n = 1; n < c.nodes.size(); ++n)
    if (paths.Find(static_cast<int>(n)) != paths.Find(0)) {
      fault = {c.nodeAt[n], "node '" + c.nodes[n] +
                                "' has no DC path to ground (expected a path of resistances, sources or inductors to node 0)"};
      return false;
    }
  return true;
}

}  // namespace circuit
