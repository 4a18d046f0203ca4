// Look-up of the host math library's conversions in MathLib.
#include <windows.h>

#include "host/math_library.h"
#include "host/module_state.h"

namespace kovrim {

namespace {
FARPROC LookUp(const char* name) {
  return GetProcAddress(reinterpret_cast<HMODULE>(State().mathLib), name);
}
}  // namespace

StrKyvToFloatFn LookUpStrKyvToFloat() {
  return reinterpret_cast<StrKyvToFloatFn>(reinterpret_cast<void*>(LookUp("StrKyvToFloat")));
}

StrToStrKyvFn LookUpStrToStrKyv() {
  return reinterpret_cast<StrToStrKyvFn>(reinterpret_cast<void*>(LookUp("StrToStrKyv")));
}

}  // namespace kovrim
