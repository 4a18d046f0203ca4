/* Refusals caught as the host guide shows for MinGW: a vectored handler that takes the
 * plug-in's codes and jumps back to the call, for the C programs of the tests.
 *
 *   handler = AddVectoredExceptionHandler(1, OnRefusal);
 *   refusal = 0;
 *   if (setjmp(recover) == 0) MakeCompo(...);
 *   RemoveVectoredExceptionHandler(handler);   -- refusal holds the code, or 0 */
#pragma once

#include <setjmp.h>
#include <windows.h>

static jmp_buf recover;
static volatile DWORD refusal;

static LONG CALLBACK OnRefusal(EXCEPTION_POINTERS *e) {
  DWORD code = e->ExceptionRecord->ExceptionCode;
  if ((code & 0xFFFFFF00u) != 0xE04B5200u) return EXCEPTION_CONTINUE_SEARCH;
  refusal = code;
  longjmp(recover, 1);
}
