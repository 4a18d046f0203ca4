// Exports of the simulation step and the operating point: CalCompo and CalOpera. Both run
// under CompoLock; the per-step path allocates nothing and calls nothing but the lock.
#include <windows.h>

#include "host/error_texts.h"
#include "host/export_shell_win32.h"
#include "host/extended.h"
#include "host/lang_text.h"
#include "host/module_state.h"
#include "host/report.h"
#include "host/user_locale.h"
#include "kovrim.h"
#include "simulation/operating_point.h"
#include "simulation/step_calculation.h"

using namespace kovrim;

namespace {

// The user's decimal separator is fetched only when a destruction message is written.
constexpr sim::MessageSource kMessageSource{&LangText, &UserDecimalSeparator};

}  // namespace

// Gathers the host's arguments into StepArguments and runs one step under the lock. The result is
// 0 when the step is done, and 1 after an error report when the mode needs a law but the element's
// kind has none. The unused parameters hold their places in the __stdcall argument list; dropping
// one would shift those after it and change how much stack the function pops.
extern "C" uint8_t __stdcall CalCompo(uint32_t Mode, TCompoRec** Compos, TElemRec** Elems,
                                      uint32_t Lang, uint32_t /*Unused5*/, int32_t ElemIndex,
                                      TExtended** Currents, TExtended** LastVoltages,
                                      TExtended* OutValue, TExtended** Voltages, int32_t Branch,
                                      uint32_t /*Unused12*/, TExtended** Temps,
                                      TExtendedSlot SimTime, TExtendedSlot AmbientTemp,
                                      TExtendedSlot TimeStep, uint32_t /*Unused17*/,
                                      wchar_t* MsgBuf, int32_t MsgMax, uint32_t /*Unused20*/,
                                      uint16_t* StepStatus, TUnused8 /*Unused22*/) {
  return Locked([&]() -> Refusable<uint8_t> {
    // Set before the step, because a destruction message fetches its texts through LangText while
    // the step runs.
    SetLanguage(Lang);
    sim::StepArguments args;
    // Only the low 16 bits select the mode, so 0x10003 acts as 3.
    args.mode = static_cast<uint16_t>(Mode);
    args.compos = HostArray<const TCompoRec>::ByReference(Compos);
    args.elems = HostArray<const TElemRec>::ByReference(Elems);
    args.elemIndex = ElemIndex;
    args.currents = HostArray<TExtended>::ByReference(Currents);
    args.lastVoltages = HostArray<TExtended>::ByReference(LastVoltages);
    args.outValue = OutValue;
    args.voltages = HostArray<TExtended>::ByReference(Voltages);
    args.branch = Branch;
    args.temps = HostArray<TExtended>::ByReference(Temps);
    // These three point at the call's own parameters, which the step reads through its accessors
    // when a law needs them. They are valid only until this call returns, so args must not be
    // kept.
    args.simTime = &SimTime;
    args.ambientTemp = &AmbientTemp;
    args.timeStep = &TimeStep;
    args.msgBuf = AsUtf16(MsgBuf);
    args.msgMax = MsgMax;
    args.stepStatus = StepStatus;
    sim::StepResult result = sim::StepResult::kDone;
    // A refused index leaves the lambda here, so result is examined only after an accepted call.
    KOVRIM_PASS_ON(sim::CalculateStep(args, kMessageSource, result));
    if (result == sim::StepResult::kDone) return uint8_t{0};
    // CalculateStep reports an unknown kind only in the step mode and the two current modes, so
    // any mode other than kModeStep here is one of those two.
    ReportHostError(args.mode == sim::kModeStep ? errors::kStepElse : errors::kCurrentElse);
    return uint8_t{1};
  });
}

// Writes the element's resistance into Op and returns 0 for every accepted call, including an
// element kind without a law, whose record is merely cleared. Unlike CalCompo it reports no
// unknown kind, and its arrays are read through const entries: Op is the only output.
extern "C" uint8_t __stdcall CalOpera(uint32_t /*Unused1*/, TElemRec** Elems,
                                      TExtended** Voltages, uint32_t /*Unused4*/, uint32_t Lang,
                                      uint32_t /*Unused6*/, int32_t ElemIndex,
                                      uint32_t /*Unused8*/, TOperaRec* Op, int32_t Branch,
                                      uint32_t /*Unused11*/, TExtendedSlot SimTime,
                                      TExtendedSlot AmbientTemp, TUnused24 /*Unused14*/,
                                      TExtended** Temps) {
  return Locked([&]() -> Refusable<uint8_t> {
    SetLanguage(Lang);
    sim::OperatingPointArguments args;
    args.elems = HostArray<const TElemRec>::ByReference(Elems);
    args.voltages = HostArray<const TExtended>::ByReference(Voltages);
    args.elemIndex = ElemIndex;
    args.op = Op;
    args.branch = Branch;
    // As in CalCompo, the slots are parameters of this call and are read while it lasts.
    args.simTime = &SimTime;
    args.ambientTemp = &AmbientTemp;
    args.temps = HostArray<const TExtended>::ByReference(Temps);
    KOVRIM_PASS_ON(sim::CalculateOperatingPoint(args));
    return uint8_t{0};
  });
}
