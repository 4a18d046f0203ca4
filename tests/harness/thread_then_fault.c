/* A program that dies the way the test harness must not miss: one of its threads has ended
 * when it writes through a null pointer (under Wine such a process can exit with status 0).
 * Its argument says what it does:
 *   clean             prints its summary and exits with status 0;
 *   no-summary        exits with status 0 without its summary;
 *   fault             faults with no filter of ours;
 *   fault-filtered    installs the crash filter, then faults. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "refhost/crash_exit.h"

static DWORD WINAPI EndAtOnce(LPVOID unused) {
  (void)unused;
  return 0;
}

static void EndAThread(void) {
  HANDLE thread = CreateThread(NULL, 0, EndAtOnce, NULL, 0, NULL);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

int main(int argc, char **argv) {
  const char *mode = argc > 1 ? argv[1] : "";
  volatile int *nowhere = NULL;
  if (strcmp(mode, "fault-filtered") == 0) InstallCrashExit();
  EndAThread();
  if (strncmp(mode, "fault", 5) == 0) {
    printf("faulting\n");
    fflush(stdout);
    *nowhere = 1;
  }
  if (strcmp(mode, "clean") == 0) printf("harness probe: all done\n");
  return 0;
}
