// A new instance and the reset of an instance's name.
#pragma once

#include <cstdint>

#include "host/refusal.h"
#include "kovrim.h"

namespace kovrim {

// Instance `index` (its low 16 bits) of the host's component array; an index at or past the
// array's end, or an empty array, is refused before anything is touched.
Refusal InstanceAt(TCompoRec* const* compos, uint32_t index, TCompoRec*& instance);

// The whole Name field becomes "Res" and seven nulls, whatever it held: the host appends the
// instance number to this prefix when it shows the name.
void ResetName(TCompoRec& compo);

// A new instance: its symbol size and connection points, then its name prefix.
void InitialiseInstance(TCompoRec& compo);

}  // namespace kovrim
