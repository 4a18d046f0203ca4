// Following PointA, PointB and the links of the element records to the nodes.
#include "circuit/element_terminals.h"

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

  // The node of terminal `pin` of element `e`; `depth` guards against links in a ring.
  int Node(size_t e, int pin, int depth) {
    const TElemRec& r = elements[e];
    const int16_t point = pin == 0 ? r.PointA : r.PointB;
    if (point >= 0) return Point(point);
    if (point != -1) return Point(point);
    // An inner junction: the terminal link A names, unless that is this very terminal.
    for (size_t k = 0; k < elements.size() && depth < 4; ++k)
      if (elements[k].ElemNumber == r.LinkANumber && !(k == e && r.LinkAPin == pin))
        return Node(k, r.LinkAPin, depth + 1);
    const std::string name = instance + ".j" + std::to_string(r.ElemNumber);
    return circuit.Node({name, {}});
  }
};

}  // namespace

bool MapTerminals(const std::vector<TElemRec>& elements, const std::vector<int>& pointNodes, const std::string& instance,
                  Circuit& circuit, std::vector<Terminals>& out, std::string& fault) {
  Mapper m{elements, pointNodes, instance, circuit, fault};
  out.clear();
  for (size_t e = 0; e < elements.size(); ++e) {
    const int from = m.Node(e, 0, 0), to = m.Node(e, 1, 0);
    if (from < 0 || to < 0) return false;
    out.push_back({from, to});
  }
  return true;
}

}  // namespace circuit
