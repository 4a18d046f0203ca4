// The resistance of one element at the operating point, written into the host's TOperaRec,
// Win32-free. The laws are those of the step with its 0.000001 coefficient scale.
#pragma once

#include <cstdint>

#include "host/extended.h"
#include "host/host_array.h"
#include "kovrim.h"

namespace kovrim::sim {

struct OperatingPointArguments {
  HostArray<const TElemRec> elems = HostArray<const TElemRec>::ByValue(nullptr);
  HostArray<const TExtended> voltages = HostArray<const TExtended>::ByValue(nullptr);
  int32_t elemIndex = 0;
  TOperaRec* op = nullptr;
  int32_t branch = 0;
  const TExtendedSlot* simTime = nullptr;      // the host's slots, read where needed
  const TExtendedSlot* ambientTemp = nullptr;
  long double SimTime() const { return ReadExtended(*simTime); }
  long double AmbientTemp() const { return ReadExtended(*ambientTemp); }
  HostArray<const TExtended> temps = HostArray<const TExtended>::ByValue(nullptr);
};

// Clears the record (eight zero values, AuxWord, the two values and the two -1 indexes;
// bytes 66 to 71 and 84 to 87 stay the host's), then writes OpValues[0] for kinds 0, 3, 4
// and 5. A bad index is refused after the clearing.
Refusal CalculateOperatingPoint(const OperatingPointArguments& args);

}  // namespace kovrim::sim
