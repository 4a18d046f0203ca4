// The circuit elements of one instance as a host sees them before a run: InitParCompo called
// on a component array of that one instance, and its elements formatted as a table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kovrim.h"
#include "refhost/plugin.h"

namespace refhost {

struct EmittedElements {
  uint8_t result = 0;       // InitParCompo's result (0 after a reported error)
  uint32_t refusal = 0;     // code of the structured exception that stopped it, or 0
  uint16_t firstSlot = 0;
  uint16_t slotAfter = 0;   // the slot variable afterwards: the slot of the last element
  uint16_t counterAfter = 0;
  std::vector<TElemRec> elements;  // slots firstSlot to slotAfter, when the call succeeded
};

// Runs InitParCompo for `instance` as entry 0 of a one-instance array, with `slotCount`
// element slots (four is enough for every kind), decoding its ParText fields. The plug-in
// must be bound.
EmittedElements EmitInstance(const Plugin& plugin, const TCompoRec& instance,
                             uint16_t firstSlot = 0, uint16_t counter = 0,
                             int32_t slotCount = 4);

// One line per element: slot, number, code, kind, instance, points, links and the ten ParVal.
std::string FormatElementTable(const EmittedElements& emitted);

}  // namespace refhost
