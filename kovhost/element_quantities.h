// The quantities that an element's ParVal entries hold, by the kind of the instance that
// InitParCompo wrote it for, so that a host can show them with their names and units instead
// of as bare numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kovrim.h"

namespace kovhost {

struct ElementQuantity {
  int index;         // into ParVal
  const char* name;  // short, for a table heading
  const char* unit;  // empty for a pure number or a flag
  bool si;           // the unit takes SI prefixes (Ω, W, s): "2.2 MΩ"; else "3900 ppm"
};

// The quantities of kind 0 to 5 (kinds 1 and 2: of each of their chain elements); none for
// another kind.
const std::vector<ElementQuantity>& QuantitiesOfKind(int32_t kind);

// The value as a table shows it: engineering notation for an SI unit, else the number and
// the unit.
std::string QuantityText(const ElementQuantity& q, const TElemRec& element);

}  // namespace kovhost
