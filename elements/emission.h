// Emission of an instance's circuit elements into the host's element array, from its array
// of values: one element for kinds 0, 3, 4 and 5, one chain of two for the variable resistor,
// two chains of two for the potentiometer.
#pragma once

#include <cstdint>

#include "host/host_array.h"
#include "kovrim.h"

namespace kovrim {

struct EmissionTarget {
  HostArray<const TCompoRec> compos;  // read only for the CompoCode of kinds 0, 3, 4 and 5
  uint16_t index;                     // the instance in `compos`
  HostArray<TElemRec> elems;
  uint16_t* elemSlot;     // in: the first element's slot; out: the last element's slot
  uint16_t* elemCounter;  // the number of the last element numbered so far; advanced per element
};

// Writes the elements that entry 0 of `values` calls for. The counter is advanced as each
// element begins; the slot variable is written only once everything else is written, so a
// refusal (slot past the array, values too short, Index past the instances, a 16-bit number
// past 65535) leaves it at its entry value and the earlier elements complete.
Refusal EmitElements(const HostArray<const double>& values, const EmissionTarget& target);

}  // namespace kovrim
