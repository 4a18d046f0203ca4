// Exports of the edit forms, new instances and the visual control: GetValCompo, MakeCompo,
// ChangeCompo, NumChgCompo and TypeCompoVisual.
#include <windows.h>

#include "catalogue/descriptor.h"
#include "catalogue/new_instance.h"
#include "catalogue/visual_control.h"
#include "host/export_shell_win32.h"
#include "host/lang_text.h"
#include "host/math_library.h"
#include "host/module_state.h"
#include "host/report.h"
#include "kovrim.h"

using namespace kovrim;

namespace {

void ReportToHostWindow(std::u16string_view text) { ReportHostError(text); }

}  // namespace

extern "C" void __stdcall GetValCompo(wchar_t* Dest, int32_t MaxLen, int32_t Kind, uint32_t Lang) {
  Locked([&] {
    SetLanguage(Lang);
    int32_t length = 0;
    return WriteDescriptor(AsUtf16(Dest), MaxLen, Kind, &LangText, length);
  });
}

extern "C" uint8_t __stdcall MakeCompo(uint32_t /*Unused1*/, uint32_t Index, TCompoRec** Compos,
                                       uint32_t /*Unused4*/, uint32_t /*Unused5*/,
                                       uint32_t /*Unused6*/, uint32_t Lang) {
  return Locked([&]() -> Refusable<uint8_t> {
    SetLanguage(Lang);
    TCompoRec* instance = nullptr;
    KOVRIM_PASS_ON(InstanceAt(Compos, Index, instance));
    InitialiseInstance(*instance);
    return uint8_t{1};
  });
}

extern "C" uint8_t __stdcall ChangeCompo(uint32_t /*Unused1*/, uint32_t Index, uint32_t /*Unused3*/,
                                         TCompoRec** Compos, uint32_t /*Unused5*/,
                                         uint32_t /*Unused6*/, uint32_t Lang) {
  return Locked([&]() -> Refusable<uint8_t> {
    SetLanguage(Lang);
    TCompoRec* instance = nullptr;
    KOVRIM_PASS_ON(InstanceAt(Compos, Index, instance));
    ResetName(*instance);
    return uint8_t{0};
  });
}

// ChangeCompo's work without a language: LangCode stays as it is. The lock is held only for
// that work, as ChangeCompo holds it.
extern "C" uint8_t __stdcall NumChgCompo(uint32_t /*Unused1*/, uint32_t Index, uint32_t /*Unused3*/,
                                         TCompoRec** Compos, uint32_t /*Unused5*/,
                                         uint32_t /*Unused6*/, uint32_t /*Unused7*/,
                                         uint32_t /*Unused8*/, uint32_t /*Unused9*/) {
  return Locked([&]() -> Refusable<uint8_t> {
    TCompoRec* instance = nullptr;
    KOVRIM_PASS_ON(InstanceAt(Compos, Index, instance));
    ResetName(*instance);
    return uint8_t{0};
  });
}

// The record comes by value: the 6680 bytes of the instance are on the stack, and the call
// removes them with the two slots that follow.
extern "C" int32_t __stdcall TypeCompoVisual(TCompoRec CompoCopy, TVisualRec* Visual,
                                             uint32_t /*Unused3*/) {
  return Locked([&]() -> Refusable<int32_t> {
    const VisualControlHost host{&LookUpStrKyvToFloat, &ReportToHostWindow, &LangText};
    int32_t result = 0;
    KOVRIM_PASS_ON(FillVisualControl(CompoCopy, *Visual, host, result));
    return result;
  });
}
