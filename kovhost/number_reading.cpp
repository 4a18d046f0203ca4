// The math library is loaded from kovhost's own folder, where it lies in a build tree and in
// an installed one, once per process; the plug-in's binding loads the same module later.
#include "kovhost/number_reading.h"

#include <windows.h>

#include "kovhost/dll_loading.h"
#include "refhost/notation_number.h"
#include "refhost/plugin.h"
#include "text/utf8.h"

namespace kovhost {

namespace {

using StrToStrKyvFunction = unsigned char(__stdcall*)(wchar_t*, int);

HMODULE MathLibrary() {
  static const HMODULE numlib = LoadLibraryChecked(refhost::ExecutableFolder() + L"\\numlib.dll");
  return numlib;
}

template <typename Function>
Function Export(const char* name) {
  const FARPROC address = GetProcAddress(MathLibrary(), name);
  if (!address) throw LoadError(std::string("numlib.dll has no export ") + name + ", which kovhost reads numbers with");
  return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

refhost::StrKyvToFloatFunction Reader() {
  static const refhost::StrKyvToFloatFunction reader = Export<refhost::StrKyvToFloatFunction>("StrKyvToFloat");
  return reader;
}

}  // namespace

bool ReadNumber(const std::string& text, double& out) {
  return refhost::ReadNotationNumber(Reader(), text::FromUtf8(text), out);
}

std::string HostNotation(const std::string& text) {
  static const StrToStrKyvFunction rewrite = Export<StrToStrKyvFunction>("StrToStrKyv");
  constexpr int kCapacity = 5000;  // as the plug-in hands its texts over
  std::u16string wide = text::FromUtf8(text);
  if (wide.size() >= kCapacity) return "";
  wide.resize(kCapacity, u'\0');
  if (rewrite(reinterpret_cast<wchar_t*>(&wide[0]), kCapacity) != 0) return "";
  return text::ToUtf8(wide.c_str());
}

}  // namespace kovhost
