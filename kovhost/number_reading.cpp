// The math library is loaded from kovhost's own folder, where it lies in a build tree and in
// an installed one, once per process; the plug-in's binding loads the same module later.
#include "kovhost/number_reading.h"

#include <windows.h>

#include <cmath>

#include "kovhost/dll_loading.h"
#include "kovhost/utf8.h"
#include "refhost/plugin.h"

namespace kovhost {

namespace {

using StrKyvToFloatFunction = long double(__stdcall*)(const wchar_t*);

StrKyvToFloatFunction Reader() {
  static StrKyvToFloatFunction reader = [] {
    const HMODULE numlib = LoadLibraryChecked(refhost::ExecutableFolder() + L"\\numlib.dll");
    const FARPROC address = GetProcAddress(numlib, "StrKyvToFloat");
    if (!address) throw LoadError("numlib.dll has no export StrKyvToFloat, which reads the numbers of the options");
    return reinterpret_cast<StrKyvToFloatFunction>(reinterpret_cast<void*>(address));
  }();
  return reader;
}

}  // namespace

bool ReadNumber(const std::string& text, double& out) {
  if (text.find_first_of("0123456789") == std::string::npos) return false;
  const std::u16string wide = FromUtf8(text);
  const long double v = Reader()(reinterpret_cast<const wchar_t*>(wide.c_str()));
  if (!std::isfinite(v)) return false;
  out = static_cast<double>(v);
  return std::isfinite(out);
}

}  // namespace kovhost
