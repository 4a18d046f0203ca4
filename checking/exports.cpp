// Exports of value checking: CtlValCompo.
#include <windows.h>

#include "checking/check_values.h"
#include "host/compo_lock_win32.h"
#include "host/error_texts.h"
#include "host/fpu_guard.h"
#include "host/structured_catch_win32.h"
#include "host/export_shell_win32.h"
#include "host/math_library.h"
#include "host/module_state.h"
#include "host/report.h"
#include "host/user_locale.h"
#include "kovrim.h"

using namespace kovrim;

namespace {

// A separator of several characters counts by its first.
char16_t FirstOfUserDecimalSeparator() {
  char16_t storage[8];
  return UserDecimalSeparator(storage).front();
}

// The host's conversions as the rules call them: a structured exception that leaves the
// host's function comes back as its code, which the series rule counts as a failed reading
// (slot 2 becomes "E24") and which otherwise ends the call with the text unchanged. What the
// host's function left on the x87 register stack when it faulted is cleared.
class GuardedConversions final : public Conversions {
 public:
  GuardedConversions(StrKyvToFloatFn toFloat, StrToStrKyvFn rewrite)
      : Conversions(FirstOfUserDecimalSeparator()), toFloat_(toFloat), rewrite_(rewrite) {}

  uint32_t ToFloat(const char16_t* text, long double& value) const override {
    struct Call {
      StrKyvToFloatFn function;
      const char16_t* text;
      long double value;
    } call{toFloat_, text, 0.0L};
    const uint32_t fault = CatchStructured(
        [](void* c) {
          auto* k = static_cast<Call*>(c);
          k->value = k->function(k->text);
        },
        &call);
    if (fault != 0) EmptyX87RegisterStack();
    value = call.value;
    return fault;
  }

  uint32_t Rewrite(char16_t* text, int32_t capacity, uint8_t& result) const override {
    struct Call {
      StrToStrKyvFn function;
      char16_t* text;
      int32_t capacity;
      uint8_t result;
    } call{rewrite_, text, capacity, 0};
    const uint32_t fault = CatchStructured(
        [](void* c) {
          auto* k = static_cast<Call*>(c);
          k->result = k->function(k->text, k->capacity);
        },
        &call);
    if (fault != 0) EmptyX87RegisterStack();
    result = call.result;
    return fault;
  }


 private:
  StrKyvToFloatFn toFloat_;
  StrToStrKyvFn rewrite_;
};

// The work buffers of every check, used under CompoLock: nothing is allocated per call. A
// check made again on the same thread from inside the host's conversion (CompoLock is
// recursive) takes buffers of its own from the heap.
CheckingBuffers g_checkingBuffers;

Refusal CheckLocked(char16_t* text, int32_t maxLen, int32_t kind, const Conversions& conversions) {
  if (CompoLock().RecursionCount <= 1)
    return CheckValuesText(text, maxLen, kind, conversions, g_checkingBuffers);
  return CheckValuesText(text, maxLen, kind, conversions);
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
    SetLanguage(Lang);
    return CheckLocked(AsUtf16(Text), MaxLen, Kind, GuardedConversions(toFloat, rewrite));
  });
}
