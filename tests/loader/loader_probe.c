/* A DLL that imports the plug-in and calls it from its DllMain, under the loader lock: at
 * process attach, and at process detach, both when it is unloaded (FreeLibrary) and at the
 * end of the process. Each call is checked against what it gives outside a DllMain: texts,
 * a picture, a report to a window of this thread and one to a window of another thread, a
 * refusal caught. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "kovrim.h"
#include "tests/c_host/refusal_catch.h"
#include "tests/loader/loader_probe.h"

static const wchar_t kHandleZero[] = L"0101;Kovrim.dll; Handle=0, error = 1";

static LoaderProbeRecord *record;
static LoaderProbeRecord exitRecord; /* the probe's own, at the end of the process */

static void Check(int phase, int ok, const char *what) {
  ++record->calls[phase];
  if (ok) {
    ++record->answered[phase];
  } else if (record->firstFailure[phase][0] == 0) {
    strncpy(record->firstFailure[phase], what, sizeof record->firstFailure[phase] - 1);
  }
}

/* ---- A window of this thread that takes reports. ---- */

static wchar_t buffer[5000];
static wchar_t shown[64];

static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == KOVRIM_MSG_BUFFER) {
    buffer[0] = 0;
    return (LRESULT)buffer;
  }
  if (message == KOVRIM_MSG_SHOW) {
    wcsncpy(shown, (const wchar_t *)wParam, 63);
    return 0;
  }
  if (message == KOVRIM_MSG_DONE) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

static HWND CreateReportWindow(HINSTANCE instance) {
  WNDCLASSW wc;
  memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = Procedure;
  wc.hInstance = instance;
  wc.lpszClassName = L"KovrimLoaderProbe";
  RegisterClassW(&wc);
  return CreateWindowExW(0, L"KovrimLoaderProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                         instance, NULL);
}

/* ---- The calls. ---- */

static struct { TKovArrayHeader h; TModuleEntry e[1]; } moduleBlock;
static TModuleEntry *modules = moduleBlock.e;
static struct { TKovArrayHeader h; TCompoRec e[1]; } compoBlock;
static TCompoRec *compos = compoBlock.e;

static void Calls(int phase, HINSTANCE instance) {
  wchar_t text[600];
  TExtended a, b;
  uint8_t end = 0;
  void *bitmap = NULL;
  HWND own = CreateReportWindow(instance);
  PVOID handler;
  TKovArrayHeader one = {1, 1};
  moduleBlock.h = compoBlock.h = one;

  memset(text, 0, sizeof text);
  GetCompo(text, 500, 9, 0);
  Check(phase, wcsncmp(text, L"PResistors;", 11) == 0, "GetCompo");
  memset(text, 0, sizeof text);
  PrintCompo(0, text, 500, 0, 9, 0, &a, &b, &end, 0);
  Check(phase, text[0] != 0, "PrintCompo");
  ImagCompo(1, &bitmap, 0);
  Check(phase, bitmap != NULL, "ImagCompo");
  SupImage(&bitmap);
  Check(phase, bitmap == NULL, "SupImage");

  memset(moduleBlock.e, 0, sizeof moduleBlock.e); /* handle 0: error 1 to the call's window */
  shown[0] = 0;
  PElectro(0, own, 9, &modules, 0);
  Check(phase, wcscmp(shown, kHandleZero) == 0, "a report to a window of this thread");
  if (record->otherWindow) PElectro(0, record->otherWindow, 9, &modules, 0);

  handler = AddVectoredExceptionHandler(1, OnRefusal);
  refusal = 0;
  if (setjmp(recover) == 0) MakeCompo(0, 1, &compos, 0, 0, 0, 9);
  RemoveVectoredExceptionHandler(handler);
  Check(phase, refusal == KOVRIM_E_RANGE, "a refusal caught");
  DestroyWindow(own);
  UnregisterClassW(L"KovrimLoaderProbe", instance);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  wchar_t value[32];
  char line[128];
  DWORD written;
  if (reason == DLL_PROCESS_ATTACH) {
    if (GetEnvironmentVariableW(LOADER_PROBE_VARIABLE, value, 32) == 0) return TRUE;
    record = wcscmp(value, L"exit") == 0 ? &exitRecord
                                         : (LoaderProbeRecord *)(uintptr_t)wcstoul(value, NULL, 16);
    if (record != &exitRecord) Calls(kProbeAttach, instance);
  } else if (reason == DLL_PROCESS_DETACH && record != NULL) {
    if ((record == &exitRecord) != (reserved != NULL)) return TRUE;
    Calls(kProbeDetach, instance);
    if (record == &exitRecord) {
      snprintf(line, sizeof line, "at process exit: %d of %d calls answered%s%s\n",
               record->answered[kProbeDetach], record->calls[kProbeDetach],
               record->firstFailure[kProbeDetach][0] ? "; not: " : "",
               record->firstFailure[kProbeDetach]);
      WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, (DWORD)strlen(line), &written, NULL);
    }
  }
  return TRUE;
}
