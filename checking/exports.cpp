// Exports of value checking: CtlValCompo.
#include <windows.h>

#include "checking/check_values.h"
#include "host/error_texts.h"
#include "host/structured_catch_win32.h"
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

// The host's conversions for this call, set under CompoLock before the rules run.
StrKyvToFloatFn g_hostToFloat = nullptr;
StrToStrKyvFn g_hostRewrite = nullptr;

// The rules call the host's conversions through these: a structured exception that leaves
// the host's function comes back as its code, which the series rule counts as a failed
// reading (slot 2 becomes "E24") and which otherwise ends the call with the text unchanged.
uint32_t GuardedToFloat(const char16_t* text, long double& value) {
  struct Call {
    const char16_t* text;
    long double value;
  } call{text, 0.0L};
  const uint32_t fault = CatchStructured(
      [](void* c) {
        auto* k = static_cast<Call*>(c);
        k->value = g_hostToFloat(k->text);
      },
      &call);
  value = call.value;
  return fault;
}

uint32_t GuardedRewrite(char16_t* text, int32_t capacity, uint8_t& result) {
  struct Call {
    char16_t* text;
    int32_t capacity;
    uint8_t result;
  } call{text, capacity, 0};
  const uint32_t fault = CatchStructured(
      [](void* c) {
        auto* k = static_cast<Call*>(c);
        k->result = g_hostRewrite(k->text, k->capacity);
      },
      &call);
  result = call.result;
  return fault;
}

}  // namespace

extern "C" void __stdcall CtlValCompo(wchar_t* Text, int32_t MaxLen, int32_t Kind, uint32_t Lang,
                                      uint32_t /*Unused5*/, uint32_t /*Unused6*/,
                                      uint32_t /*Unused7*/) {
  Locked([&] {
    const StrKyvToFloatFn toFloat = LookUpStrKyvToFloat();
    if (!toFloat) {
      ReportHostError(errors::kCheckNoStrKyvToFloat);
      return kAccepted;
    }
    const StrToStrKyvFn rewrite = LookUpStrToStrKyv();
    if (!rewrite) {
      ReportHostError(errors::kCheckNoStrToStrKyv);
      return kAccepted;
    }
    State().langCode = static_cast<uint16_t>(Lang);
    g_hostToFloat = toFloat;
    g_hostRewrite = rewrite;
    return CheckValuesText(AsUtf16(Text), MaxLen, Kind,
                           {&GuardedToFloat, &GuardedRewrite, UserDecimalSeparator()});
  });
}
