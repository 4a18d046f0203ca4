// Module entry: process attach initialises CompoLock, detach deletes it; thread notifications
// do nothing. The x87 control word of the host is left as it is.
#include <windows.h>

#include "host/compo_lock_win32.h"

namespace kovrim {

CRITICAL_SECTION g_compoLock;

namespace {
HINSTANCE g_instance = nullptr;
}  // namespace

HINSTANCE ModuleInstance() { return g_instance; }

}  // namespace kovrim

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      kovrim::g_instance = instance;
      InitializeCriticalSection(&kovrim::g_compoLock);
      break;
    case DLL_PROCESS_DETACH:
      DeleteCriticalSection(&kovrim::g_compoLock);
      break;
    default:
      break;
  }
  return TRUE;
}
