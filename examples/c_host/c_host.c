/* The smallest C host of Kovrim.dll, for mingw-w64: the public header and the import library
 * alone. It makes the window that takes the plug-in's error reports (and provokes one),
 * binds the plug-in to the math library, reads the catalogue and its picture, checks a values
 * text, sets up a new instance and catches a refusal, checking each result. Prints the report
 * and the refusal it met, then "N passed, M failed"; exits 1 on a failure, 8 on a crash.
 *
 * Build and run (KIT: the unpacked kit; Wine or Windows):
 *   i686-w64-mingw32-gcc -std=c11 -pedantic -Wall -I KIT/include c_host.c \
 *       KIT/lib/libKovrim.dll.a -lgdi32 -o c_host.exe
 *   copy KIT/bin/Kovrim.dll and the math library (KIT/tools/numlib.dll) beside c_host.exe
 *   c_host.exe
 */
#include <windows.h>

#include <setjmp.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "kovrim.h"

static int passed, failed;

static void Check(int ok, const char *what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s\n", what);
  }
}

static LONG WINAPI ExitOnUncaughtException(EXCEPTION_POINTERS *exception) {
  printf("FAILED: exception 0x%08lX reached the top of the host\n",
         exception->ExceptionRecord->ExceptionCode);
  fflush(stdout);
  ExitProcess(8);
}

/* Error reports: three messages sent to the window given to PElectro. The host answers 1029
 * with a buffer of 10000 bytes, finds the text (UTF-16) there at 1028 and copies it out, since
 * the next report writes the same buffer; 1030 ends the report. */
static wchar_t reportBuffer[KOVRIM_REPORT_BUFFER_BYTES / sizeof(wchar_t)];
static wchar_t lastReport[128];
static int reportsDone;

static LRESULT CALLBACK ReportWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case KOVRIM_MSG_BUFFER:
      return (LRESULT)reportBuffer;
    case KOVRIM_MSG_SHOW:
      wcsncpy(lastReport, (const wchar_t *)wParam, sizeof lastReport / sizeof lastReport[0] - 1);
      return 0;
    case KOVRIM_MSG_DONE:
      ++reportsDone;
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

/* A message-only window does: the reports come from the thread that calls the export, and a
 * window of that same thread gets them at once, without a message loop. */
static HWND CreateReportWindow(void) {
  WNDCLASSW windowClass = {0};
  windowClass.lpfnWndProc = ReportWindowProc;
  windowClass.hInstance = GetModuleHandleW(NULL);
  windowClass.lpszClassName = L"KovrimReports";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, L"KovrimReports", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                         windowClass.hInstance, NULL);
}

/* Refusals are structured exceptions, which MinGW's C cannot catch with __try: a vectored
 * handler sees a refusal's code (0xE04B52xx) and jumps back to the call. The DLL holds
 * nothing any more when it refuses, so leaving without an unwind is safe; any other
 * exception goes on to the handlers after this one. */
static jmp_buf recover;
static volatile DWORD refusal;

static LONG CALLBACK OnRefusal(EXCEPTION_POINTERS *exception) {
  DWORD code = exception->ExceptionRecord->ExceptionCode;
  if ((code & 0xFFFFFF00u) != 0xE04B5200u) return EXCEPTION_CONTINUE_SEARCH;
  refusal = code;
  longjmp(recover, 1);
}

/* Host arrays: reference count and element count, then the elements; the host keeps the
 * address of element 0 in a variable and passes the address of that variable. */
static struct { TKovArrayHeader Header; TModuleEntry Items[1]; } modules, notLoaded;
static struct { TKovArrayHeader Header; TCompoRec Items[1]; } compos;

int main(void) {
  TModuleEntry *moduleList = modules.Items, *notLoadedList = notLoaded.Items;
  TCompoRec *compoList = compos.Items;
  HWND reportWindow;
  PVOID handler;
  HMODULE numlib;
  HBITMAP picture = NULL;
  HDC screen;
  BITMAP info;
  wchar_t text[128], values[64] = L"4k7;0.25;E12;100;;;;";
  uint8_t unused[4][4], version[8];

  SetUnhandledExceptionFilter(ExitOnUncaughtException);
  modules.Header.RefCount = compos.Header.RefCount = notLoaded.Header.RefCount = 1;
  modules.Header.Count = compos.Header.Count = notLoaded.Header.Count = 1;
  reportWindow = CreateReportWindow();
  Check(reportWindow != NULL, "the report window is made");

  /* A module list with an entry of handle 0 (a module that failed to load) is reported to
   * the window and bound to nothing. */
  memcpy(notLoaded.Items[0].ModName, L"numlib.dll", sizeof L"numlib.dll");
  PElectro(NULL, reportWindow, 9, &notLoadedList, 0);
  printf("Report: %ls\n", lastReport);
  Check(reportsDone == 1 && wcscmp(lastReport, L"0101;Kovrim.dll; Handle=0, error = 1") == 0,
        "a module of handle 0 is reported to the window");

  /* Bind: the host's list of loaded modules names its math library; later reports go to
   * the same window. */
  numlib = LoadLibraryW(L"numlib.dll");
  Check(numlib != NULL, "numlib.dll loads");
  memcpy(modules.Items[0].ModName, L"numlib.dll", sizeof L"numlib.dll");
  modules.Items[0].ModHandle = (uint32_t)(uintptr_t)numlib;
  PElectro(NULL, reportWindow, 9, &moduleList, 0);

  Check(RInCompo(0, 0, 0, 0) == 5 && GetTypOp() == 2, "RInCompo gives 5, GetTypOp 2");
  Identity(unused[0], 0, unused[1], 0, version, 7, unused[2], 0, unused[3], 0);
  Check(version[0] == 5 && memcmp(version + 1, "V16.0", 5) == 0, "Identity gives the version");

  /* The catalogue: the page, then one item per kind; French descriptors. */
  GetCompo(text, 127, 9, 0);
  Check(wcsncmp(text, L"PResistors;IStandard;", 21) == 0, "GetCompo gives the English catalogue");
  GetValCompo(text, 127, 99, 12);
  Check(wcscmp(text, L"Valeur;ft1k;Ohm;Puissance;ft0;Watts;S\u00e9rie;stE24;Sans dimension;") == 0,
        "GetValCompo gives the French common descriptor");

  /* The thermistor's picture: a bitmap the host owns and gives back. Drawn in 16 colours, it
   * comes as a bitmap in the screen's own format, of the screen's depth. */
  ImagCompo(4, (void **)&picture, 0);
  Check(picture != NULL && GetObjectW(picture, sizeof info, &info) == sizeof info &&
            info.bmWidth == 16 && info.bmHeight == 16,
        "ImagCompo gives a 16 x 16 picture");
  screen = GetDC(NULL);
  Check(info.bmBitsPixel == GetDeviceCaps(screen, BITSPIXEL), "in the screen's depth");
  ReleaseDC(NULL, screen);
  SupImage((void **)&picture);
  Check(picture == NULL, "SupImage deletes it and clears the variable");

  /* The typed values of a standard resistor, mended: 4k7 and 0.25 W in the math library's
   * form, 100 ppm/degC kept (a plain number above 0), the empty fields their defaults. */
  CtlValCompo(values, 63, rkStandard, 9, 0, 0, 0);
  Check(wcscmp(values, L"4.7k;250m;E12;100;0;0;0;") == 0, "CtlValCompo mends the values text");

  /* A new potentiometer: its name, symbol size and six connection points. */
  compos.Items[0].Kind = rkPotentiometer;
  compos.Items[0].Number = 1;
  MakeCompo(0, 0, &compoList, 0, 0, 0, 9);
  Check(memcmp(compos.Items[0].Name, L"Res", sizeof L"Res") == 0 &&
            compos.Items[0].SymWidth == 16 && compos.Items[0].SymHeight == 32 &&
            compos.Items[0].PointCount == 6 && compos.Items[0].Points[5].X == 15 &&
            compos.Items[0].Points[5].Y == 31,
        "MakeCompo sets up the potentiometer");

  /* Instance 1 of an array of one is refused, and the host goes on. */
  handler = AddVectoredExceptionHandler(1, OnRefusal);
  if (setjmp(recover) == 0) MakeCompo(0, 1, &compoList, 0, 0, 0, 9);
  RemoveVectoredExceptionHandler(handler);
  printf("Refused: 0x%08lX\n", refusal);
  Check(refusal == KOVRIM_E_RANGE, "an instance beyond the array is refused with KOVRIM_E_RANGE");
  Check(reportsDone == 1, "nothing more was reported");

  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
