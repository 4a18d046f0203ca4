/* Loads the probe DLL in its end-of-process mode and ends: the probe then calls the plug-in
 * from its DllMain while the process ends, and prints what it saw. */
#include <windows.h>

#include "refhost/crash_exit.h"
#include "tests/loader/loader_probe.h"

int main(void) {
  InstallCrashExit();
  SetEnvironmentVariableW(LOADER_PROBE_VARIABLE, L"exit");
  if (LoadLibraryW(L"numlib.dll") == NULL || LoadLibraryW(L"loader_probe.dll") == NULL) return 2;
  return 0;
}
