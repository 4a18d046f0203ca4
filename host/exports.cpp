// Exports of the host binding: PElectro.
#include <windows.h>

#include "host/error_texts.h"
#include "host/export_shell_win32.h"
#include "host/module_list.h"
#include "host/module_state.h"
#include "host/report.h"
#include "kovrim.h"

using namespace kovrim;

extern "C" void __stdcall PElectro(uint32_t AppHandle, void* HostWindow, uint32_t Lang,
                                   TModuleEntry** Modules, uint32_t /*Unused5*/) {
  Locked([&] {
    const ModuleScan scan = ScanModules(HostArray<const TModuleEntry>::ByReference(Modules));
    if (scan.zeroHandle) {
      // Reported to this call's window; nothing is stored.
      ReportHostError(reinterpret_cast<uintptr_t>(HostWindow), errors::kHandleZero);
      return;
    }
    ModuleState& state = State();
    if (scan.found) state.mathLib = scan.handle;
    state.appHandle = AppHandle;
    state.hostWnd = reinterpret_cast<uintptr_t>(HostWindow);
    state.langCode = static_cast<uint16_t>(Lang);  // an unsupported code is replaced at the next text
  });
}
