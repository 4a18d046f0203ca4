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
  return reinterpret_cast<StrKyvToFloatFn>(LookUp("StrKyvToFloat"));
}

StrToStrKyvFn LookUpStrToStrKyv() {
  return reinterpret_cast<StrToStrKyvFn>(LookUp("StrToStrKyv"));
}

}  // namespace kovrim
