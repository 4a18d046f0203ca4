// Resolving probe names.
#include "circuit/probes.h"

namespace circuit {

// Turns each probe into a Column holding the indices of the circuit's node, branch or instance, so
// that later reading needs no name look-up. ResolveProbes takes the probes in their order and
// stops at the first name that does not resolve, with Fault filling in the diagnostic at that
// probe's place. Current and resistance probes go through OneBranch, which insists on a single
// element. Columns for whole sets of nodes and branches come after the probed ones.
const char* UnitOf(Probe::Type type) {
  switch (type) {
    case Probe::Type::Voltage: return "V";
    case Probe::Type::Current: return "A";
    case Probe::Type::Temperature: return "°C";
    case Probe::Type::Power: return "W";
    case Probe::Type::Resistance: return "Ω";
  }
  return "";
}

namespace {

// Returns false whatever happens, so that ResolveProbes can record the fault and leave in one
// statement.
bool Fault(Diagnostic& fault, const Probe& p, const std::string& what) {
  fault = {p.at, what};
  return false;
}

// The one branch an element name stands for: a branch, or an instance of one element.
int OneBranch(const Circuit& c, const Probe& p, Diagnostic& fault) {
  // A branch wins over an instance of the same name.
  const int b = c.FindBranch(p.a);
  if (b >= 0) return b;
  const int x = c.FindInstance(p.a);
  if (x >= 0) {
    const Instance& inst = c.instances[x];
    // The first two characters of the heading are reused to spell the valid probes: for heading
    // "i(x1)" and four branches the text reads "expected i(x1.1) to i(x1.4)".
    Fault(fault, p, "instance '" + p.a + "' has " + std::to_string(inst.branches.size()) + " elements (expected " +
                        p.heading.substr(0, 2) + p.a + ".1) to " + p.heading.substr(0, 2) + p.a + "." +
                        std::to_string(inst.branches.size()) + "))");
    return -1;
  }
  Fault(fault, p, "'" + p.a + "' names no element (expected an element of the netlist in " + p.heading + ")");
  return -1;
}

}  // namespace

bool ResolveProbes(const Circuit& c, const std::vector<Probe>& probes, bool all, std::vector<Column>& out,
                   Diagnostic& fault) {
  // After a failure `out` holds the columns resolved before the faulty probe.
  out.clear();
  for (const Probe& p : probes) {
    Column col;
    col.type = p.type;
    col.heading = p.heading;
    switch (p.type) {
      case Probe::Type::Voltage:
        col.a = c.FindNode(p.a);
        // Without a second name the voltage is taken against node 0, the ground.
        col.b = p.b.empty() ? 0 : c.FindNode(p.b);
        if (col.a < 0 || col.b < 0)
          return Fault(fault, p, "'" + (col.a < 0 ? p.a : p.b) + "' names no node (expected a node of the netlist in " + p.heading + ")");
        break;
      case Probe::Type::Current:
      case Probe::Type::Resistance:
        // The branch index goes into `a`; the `branch` field is used by power probes alone.
        if ((col.a = OneBranch(c, p, fault)) < 0) return false;
        break;
      case Probe::Type::Temperature:
        if ((col.instance = c.FindInstance(p.a)) < 0)
          return Fault(fault, p, "'" + p.a + "' names no instance (expected an X element of the netlist in " + p.heading + ")");
        break;
      case Probe::Type::Power:
        col.instance = c.FindInstance(p.a);
        // The instance is tried first here, and a branch only when there is none, so one of the
        // two indices stays -1.
        if (col.instance < 0 && (col.branch = c.FindBranch(p.a)) < 0)
          return Fault(fault, p, "'" + p.a + "' names no instance or element (expected one of the netlist in " + p.heading + ")");
        break;
    }
    out.push_back(col);
  }
  // Node 0 is skipped because it is the ground. A node already probed by name gets a second column
  // when `all` is set.
  if (probes.empty() || all)
    for (size_t n = 1; n < c.nodes.size(); ++n) {
      Column col;
      col.type = Probe::Type::Voltage;
      col.heading = "v(" + c.nodes[n] + ")";
      col.a = static_cast<int>(n);
      out.push_back(col);
    }
  if (all)
    for (size_t b = 0; b < c.branches.size(); ++b) {
      Column col;
      col.type = Probe::Type::Current;
      col.heading = "i(" + c.branches[b].name + ")";
      col.a = static_cast<int>(b);
      out.push_back(col);
    }
  return true;
}

}  // namespace circuit
