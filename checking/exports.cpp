// Exports of value checking: CtlValCompo.
#include <windows.h>

#include "checking/check_values.h"
#include "host/error_texts.h"
#include "host/export_shell_win32.h"
#include "host/math_library.h"
#include "host/module_state.h"
#include "host/report.h"
#include "kovrim.h"

using namespace kovrim;

namespace {

// The decimal separator of the user's number format, read at each call so that a change in
// the control panel applies at once. A separator of several characters counts by its first.
char16_t UserDecimalSeparator() {
  wchar_t separator[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) == 0 ||
      separator[0] == L'\0') {
    return u'.';
  }
  return static_cast<char16_t>(separator[0]);
}

}  // namespace

extern "C" void __stdcall CtlValCompo(wchar_t* Text, int32_t MaxLen, int32_t Kind, uint32_t Lang,
                                      uint32_t /*Unused5*/, uint32_t /*Unused6*/,
                                      uint32_t /*Unused7*/) {
  Locked([&] {
    const StrKyvToFloatFn toFloat = LookUpStrKyvToFloat();
    if (!toFloat) {
      ReportHostError(errors::kCheckNoStrKyvToFloat);
      return;
    }
    const StrToStrKyvFn rewrite = LookUpStrToStrKyv();
    if (!rewrite) {
      ReportHostError(errors::kCheckNoStrToStrKyv);
      return;
    }
    State().langCode = static_cast<uint16_t>(Lang);
    CheckValuesText(AsUtf16(Text), MaxLen, Kind, {toFloat, rewrite, UserDecimalSeparator()});
  });
}
