// Exports of the circuit elements: InitParCompo.
#include <windows.h>

#include "elements/init_par_compo.h"
#include "host/export_shell_win32.h"
#include "host/math_library.h"
#include "host/module_state.h"
#include "host/report.h"
#include "kovrim.h"

using namespace kovrim;

namespace {
// Gives RunInitParCompo a report function of the plain type that InitParHost asks for. The export
// below packs its raw arguments and the module's state into two structures and runs that body
// inside Locked, which receives either the result byte or a refusal.
void ReportToHostWindow(std::u16string_view text) { ReportHostError(text); }
}  // namespace

extern "C" uint8_t __stdcall InitParCompo(uint32_t /*Unused1*/, uint32_t Index, uint16_t* ElemSlot,
                                          TCompoRec** Compos, TElemRec** Elems,
                                          uint32_t /*Unused6*/, uint16_t* ElemCounter,
                                          uint32_t /*Unused8*/, uint32_t Lang, double* Values,
                                          uint32_t ValuesGiven) {
  return Locked([&]() -> Refusable<uint8_t> {
    // Only the low bits count: an Index of 0x10002 means instance 2, and a ValuesGiven of 0x100
    // means no values given.
    const InitParArgs args{static_cast<uint16_t>(Index), ElemSlot, Compos, Elems, ElemCounter,
                           static_cast<uint16_t>(Lang), Values, (ValuesGiven & 0xFF) != 0};
    // The conversion is looked up anew on each call, and langCode points at the module's own
    // state, so the body's write to it outlasts the call.
    const InitParHost host{LookUpStrKyvToFloat(), &ReportToHostWindow, &State().langCode};
    uint8_t result = 0;
    KOVRIM_PASS_ON(RunInitParCompo(args, host, result));
    return result;
  });
}
