// The scan of the host's module list.
#include "host/module_list.h"

#include <string_view>

namespace kovrim {

bool IsMathLibraryName(const KovUtf16 (&name)[17]) {
  constexpr std::u16string_view kMathLibrary = u"numlib.dll";
  size_t length = 0;
  while (length < 17 && name[length] != u'\0') ++length;
  // Equal lengths keep kMathLibrary[i] below inside its 10 characters; a name without a null has
  // length 17 and fails here.
  if (length != kMathLibrary.size()) return false;
  for (size_t i = 0; i < length; ++i) {
    char16_t c = name[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kMathLibrary[i]) return false;
  }
  return true;
}

ModuleScan ScanModules(const HostArray<const TModuleEntry>& modules) {
  ModuleScan scan;
  const int32_t count = modules.Count();
  // A null array counts 0 and a negative count fails the first test, so At never returns null
  // here.
  for (int32_t i = 0; i < count; ++i) {
    const TModuleEntry& entry = *modules.At(i);  // inside the count
    // Tested before the name: a numlib.dll entry with handle 0 sets zeroHandle, not found.
    if (entry.ModHandle == 0) {
      scan.zeroHandle = true;
      return scan;
    }
    if (IsMathLibraryName(entry.ModName)) {
      scan.found = true;
      scan.handle = entry.ModHandle;
      return scan;
    }
  }
  return scan;
}

}  // namespace kovrim
