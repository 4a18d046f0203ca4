// Three passes over the instances, so that an instance without a number of its own never
// takes the number of one written or named after it.
#include "circuit/instance_numbers.h"

#include <cstddef>

namespace circuit {

int NumberOfName(std::string_view name) {
  size_t first = name.size();
  while (first > 0 && name[first - 1] >= '0' && name[first - 1] <= '9') --first;
  while (first < name.size() && name[first] == '0') ++first;  // x007 is 7
  if (first == name.size() || name.size() - first > 5) return 0;  // 0, or above any 16-bit number
  int n = 0;
  for (size_t k = first; k < name.size(); ++k) n = n * 10 + (name[k] - '0');
  return n <= kMostInstanceNumber ? n : 0;
}

void NumberInstances(std::vector<NetElement>& elements) {
  std::vector<bool> taken(kMostInstanceNumber + 1, false);
  std::vector<NetElement*> rest;
  for (NetElement& e : elements)
    if (e.type == NetElement::Type::Instance && e.hasNumber) taken[static_cast<size_t>(e.number)] = true;
  for (NetElement& e : elements) {
    if (e.type != NetElement::Type::Instance || e.hasNumber) continue;
    const int n = NumberOfName(e.name);
    if (n && !taken[static_cast<size_t>(n)]) {
      e.number = n;
      taken[static_cast<size_t>(n)] = true;
    } else {
      rest.push_back(&e);
    }
  }
  int next = 1;
  for (NetElement* e : rest) {
    while (next <= kMostInstanceNumber && taken[static_cast<size_t>(next)]) ++next;
    e->number = next <= kMostInstanceNumber ? next : 0;  // beyond: the engine refuses 65536 instances
    if (next <= kMostInstanceNumber) taken[static_cast<size_t>(next++)] = true;
  }
}

}  // namespace circuit
