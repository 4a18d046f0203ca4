// Module entry: process attach initialises CompoLock; an unload (FreeLibrary) deletes it and
// frees the report turns left by threads that ended inside a report. At the end of the
// process nothing is undone: another module's DllMain may still call an export then. Thread
// notifications do nothing. The x87 control word of the host is left as it is.
#include <windows.h>

#include "host/compo_lock_win32.h"
#include "host/report_turn.h"

namespace kovrim {

CRITICAL_SECTION g_compoLock;

namespace {
HINSTANCE g_instance = nullptr;
}  // namespace

HINSTANCE ModuleInstance() { return g_instance; }

}  // namespace kovrim

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      kovrim::g_instance = instance;
      InitializeCriticalSection(&kovrim::g_compoLock);
      break;
    case DLL_PROCESS_DETACH:
      if (reserved != nullptr) break;  // the process ends
      kovrim::ReleaseAbandonedReportTurns();
      DeleteCriticalSection(&kovrim::g_compoLock);
      break;
    default:
      break;
  }
  return TRUE;
}
