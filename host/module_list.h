// The scan of the host's module list for the math library numlib.dll.
#pragma once

#include <cstdint>

#include "host/host_array.h"
#include "kovrim.h"

namespace kovrim {

struct ModuleScan {
  bool zeroHandle = false;  // an entry scanned before the math library had handle 0
  bool found = false;       // the math library was found
  uint32_t handle = 0;      // its handle when found
};

// Entries in order: a zero handle ends the scan as an error; the first entry whose name, with
// A to Z turned into a to z, is exactly "numlib.dll" ends it as found.
ModuleScan ScanModules(const HostArray<const TModuleEntry>& modules);

// ModName read up to its first null (at most 17 characters), compared without case for A-Z.
bool IsMathLibraryName(const KovUtf16 (&name)[17]);

}  // namespace kovrim
