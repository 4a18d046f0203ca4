/* The unhandled-exception filter. It runs on the faulting thread, perhaps with a damaged heap
 * or a held lock, so it formats on the stack, writes with WriteFile and ends the process with
 * TerminateProcess: no allocation, no C runtime buffers, no DLL detach code. */
#include "refhost/crash_exit.h"

#include <windows.h>

static char *AppendText(char *at, const char *text) {
  while (*text) *at++ = *text++;
  return at;
}

static char *AppendHex(char *at, unsigned long value) {
  int shift;
  at = AppendText(at, "0x");
  for (shift = 28; shift >= 0; shift -= 4) *at++ = "0123456789ABCDEF"[(value >> shift) & 0xF];
  return at;
}

static LONG WINAPI CrashExit(EXCEPTION_POINTERS *info) {
  char line[96];
  char *at = AppendText(line, KOVRIM_CRASH_EXIT_LINE " ");
  DWORD written = 0;
  at = AppendHex(at, info->ExceptionRecord->ExceptionCode);
  at = AppendText(at, " at ");
  at = AppendHex(at, (unsigned long)(ULONG_PTR)info->ExceptionRecord->ExceptionAddress);
  at = AppendText(at, "\r\n");
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, (DWORD)(at - line), &written, NULL);
  TerminateProcess(GetCurrentProcess(), KOVRIM_CRASH_EXIT_STATUS);
  return EXCEPTION_CONTINUE_SEARCH; /* not reached */
}

void InstallCrashExit(void) {
  SetUnhandledExceptionFilter(CrashExit);
}
