// The symbol of an instance: its size and connection points, written into the host's record.
#pragma once

#include "kovrim.h"

namespace kovrim {

// For kinds 0 to 5: SymWidth, SymHeight, PointCount, and X, Y and the byte at entry offset 11
// of each connection point. Entry bytes 4 to 10, entries beyond the kind's points and every
// other field are left alone. A kind of 6 or more writes nothing.
void WriteSymbol(TCompoRec& compo);

}  // namespace kovrim
