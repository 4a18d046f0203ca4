// Following PointA, PointB and the links of the element records to the nodes.
#include "circuit/element_terminals.h"

#include <algorithm>
#include <utility>

namespace circuit {

namespace {

struct Mapper {
  const std::vector<TElemRec>& elements;
  const std::vector<int>& pointNodes;
  const std::string& instance;
  Circuit& circuit;
  std::string& fault;

  int Point(int16_t point) {
    if (point < 0 || static_cast<size_t>(point) >= pointNodes.size()) {
      fault = "an element record of '" + instance + "' names connection point " + std::to_string(point) +
              ", the instance has " + std::to_string(pointNodes.size());
      return -1;
    }
    return pointNodes[static_cast<size_t>(point)];
  }

  // The node of terminal `pin` of element `e`. A terminal at point -1 is joined to the
  // terminal its element's link A names, and so on to a terminal at a point; terminals that
  // name only each other, in a ring, are one inner junction, named after the lowest element
  // number of the ring, so that each of them finds the same node. -1 with the fault when a
  // link names an element the instance does not have.
  int Node(size_t e, int pin) {
    std::vector<std::pair<size_t, int>> path;  // the terminals followed, in order
    for (;;) {
      const TElemRec& r = elements[e];
      const int16_t point = pin == 0 ? r.PointA : r.PointB;
      if (point != -1) return Point(point);
      const auto seen = std::find(path.begin(), path.end(), std::make_pair(e, pin));
      if (seen != path.end()) {
        uint16_t lowest = elements[seen->first].ElemNumber;
        for (auto t = seen; t != path.end(); ++t) lowest = std::min(lowest, elements[t->first].ElemNumber);
        return circuit.Node({instance + ".j" + std::to_string(lowest), {}});
      }
      path.emplace_back(e, pin);
      size_t k = 0;
      while (k < elements.size() && elements[k].ElemNumber != r.LinkANumber) ++k;
      if (k == elements.size()) {
        fault = "an element record of '" + instance + "' links to element " + std::to_string(r.LinkANumber) +
                ", which the instance does not have";
        return -1;
      }
      e = k, pin = r.LinkAPin;
    }
  }
};

}  // namespace

bool MapTerminals(const std::vector<TElemRec>& elements, const std::vector<int>& pointNodes, const std::string& instance,
                  Circuit& circuit, std::vector<Terminals>& out, std::string& fault) {
  Mapper m{elements, pointNodes, instance, circuit, fault};
  out.clear();
  for (size_t e = 0; e < elements.size(); ++e) {
    const int from = m.Node(e, 0), to = m.Node(e, 1);
    if (from < 0 || to < 0) return false;
    out.push_back({from, to});
  }
  return true;
}

}  // namespace circuit
