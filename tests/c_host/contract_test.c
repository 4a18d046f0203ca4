/* The binary contract pinned by literal numbers, not by the header's macros (which move with
 * the DLL): the refusal codes, the report messages and the error numbers in the report texts,
 * each provoked for real and caught as the host guide shows for MinGW. Written in C against
 * the public header and the import library, as a host is. Prints "N passed, N failed". */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "kovrim.h"
#include "refhost/crash_exit.h"
#include "tests/c_host/refusal_catch.h"

static int passed, failed;

static void Check(int ok, const char *what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s\n", what);
  }
}

/* This executable exports StrKyvToFloat alone: bound as the math library, it lacks StrToStrKyv. */
long double __stdcall OnlyStrKyvToFloat(const wchar_t *text) {
  (void)text;
  return 1000.0L;
}
__asm__(".section .drectve\n\t.ascii \" -export:StrKyvToFloat=OnlyStrKyvToFloat@4\"\n\t.text");

/* ---- The host window: records each report message and the text it carries. ---- */

#define MAX_MESSAGES 8
static UINT messages[MAX_MESSAGES];
static WPARAM wParams[MAX_MESSAGES];
static wchar_t texts[MAX_MESSAGES][64];
static int messageCount;
static wchar_t hostBuffer[5000];

static LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 1029 || message == 1028 || message == 1030) {
    if (messageCount < MAX_MESSAGES) {
      messages[messageCount] = message;
      wParams[messageCount] = wParam;
      texts[messageCount][0] = 0;
      if (message != 1029) wcsncpy(texts[messageCount], (const wchar_t *)wParam, 63);
      texts[messageCount][63] = 0;
    }
    ++messageCount;
    if (message == 1029) {
      hostBuffer[0] = 0;
      return (LRESULT)hostBuffer;
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

static HWND CreateHostWindow(void) {
  WNDCLASSW wc;
  memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = HostProcedure;
  wc.hInstance = GetModuleHandleW(NULL);
  wc.lpszClassName = L"KovrimCHost";
  RegisterClassW(&wc);
  return CreateWindowExW(0, L"KovrimCHost", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                         GetModuleHandleW(NULL), NULL);
}

/* Exactly one report since the last call, with `text`: 1029 asking for 10000 bytes, then
 * 1028 and 1030 with the buffer holding the text. */
static void CheckReport(const wchar_t *text, const char *what) {
  int ok = messageCount == 3 && messages[0] == 1029 && wParams[0] == 10000 &&
           messages[1] == 1028 && messages[2] == 1030 && wParams[1] == (WPARAM)hostBuffer &&
           wParams[2] == (WPARAM)hostBuffer && wcscmp(texts[1], text) == 0 &&
           wcscmp(texts[2], text) == 0;
  Check(ok, what);
  messageCount = 0;
}

/* ---- Host arrays: reference count, element count, then the elements. ---- */

static struct { TKovArrayHeader h; TModuleEntry e[1]; } moduleBlock;
static TModuleEntry *modules = moduleBlock.e;
static struct { TKovArrayHeader h; TCompoRec e[1]; } compoBlock;
static TCompoRec *compos = compoBlock.e;
static struct { TKovArrayHeader h; TElemRec e[4]; } elemBlock;
static TElemRec *elems = elemBlock.e;
static struct { TKovArrayHeader h; TExtended e[1]; } currentBlock, lastBlock, voltageBlock, tempBlock;
static TExtended *currents = currentBlock.e, *last = lastBlock.e, *voltages = voltageBlock.e,
                 *temps = tempBlock.e;

static void SetUpArrays(void) {
  TKovArrayHeader one = {1, 1}, four = {1, 4};
  moduleBlock.h = compoBlock.h = currentBlock.h = lastBlock.h = voltageBlock.h = tempBlock.h = one;
  elemBlock.h = four;
}

static void Bind(HWND window, HMODULE mathLibrary) {
  static const wchar_t name[] = L"numlib.dll";
  memset(&moduleBlock.e[0], 0, sizeof moduleBlock.e[0]);
  memcpy(moduleBlock.e[0].ModName, name, sizeof name);
  moduleBlock.e[0].ModHandle = (uint32_t)(uintptr_t)mathLibrary;
  PElectro(0, window, 9, &modules, 0);
}

static void SetText(KovUtf16 *field, const wchar_t *text) {
  size_t i = 0;
  for (; text[i]; ++i) field[i] = (KovUtf16)text[i];
  field[i] = 0;
}

static uint8_t Step(uint32_t mode) {
  TExtendedSlot zero, ambient;
  TExtended out;
  TUnused8 unused;
  uint16_t status = 0;
  long double ta = 25.0L;
  memset(&zero, 0, sizeof zero);
  memset(&ambient, 0, sizeof ambient);
  memcpy(ambient.Bytes, &ta, 10);
  memset(&unused, 0, sizeof unused);
  memset(elems, 0, sizeof elemBlock.e);
  elems[0].ElemKind = KOVRIM_ELEM_CHAIN; /* a kind the module does not calculate */
  return CalCompo(mode, &compos, &elems, 9, 0, 0, &currents, &last, &out, &voltages, 0, 0,
                  &temps, zero, ambient, zero, 0, NULL, 0, 0, &status, unused);
}

static uint8_t Init(uint16_t counter, double *values, uint32_t valuesGiven) {
  uint16_t slot = 0;
  memset(&compoBlock.e[0], 0, sizeof compoBlock.e[0]);
  compos[0].Kind = rkStandard;
  SetText(compos[0].ParText[0], L"1k");
  SetText(compos[0].ParText[1], L"0.25");
  return InitParCompo(0, 0, &slot, &compos, &elems, 0, &counter, 0, 9, values, valuesGiven);
}

static void CheckContract(void) {
  HWND window = CreateHostWindow();
  HMODULE numlib = LoadLibraryW(L"numlib.dll");
  TVisualRec visual;
  wchar_t values[64];
  PVOID handler;

  SetUpArrays();
  /* The codes as the host's own sources spell them. */
  Check(KOVRIM_E_RANGE == 0xE04B5201u && KOVRIM_E_OVERFLOW == 0xE04B5202u &&
            KOVRIM_E_CONVERT == 0xE04B5203u && KOVRIM_E_INTERNAL == 0xE04B52FFu,
        "the refusal codes are 0xE04B5201, 02, 03 and FF");
  Check(KOVRIM_MSG_SHOW == 1028 && KOVRIM_MSG_BUFFER == 1029 && KOVRIM_MSG_DONE == 1030,
        "the report messages are 1028, 1029 and 1030");

  /* Every report text, as the DLL sends it. */
  memset(moduleBlock.e, 0, sizeof moduleBlock.e);
  PElectro(0, window, 9, &modules, 0); /* an empty name with handle 0 */
  CheckReport(L"0101;Kovrim.dll; Handle=0, error = 1", "error 1 from PElectro");

  Bind(window, GetModuleHandleW(L"kernel32.dll")); /* a library without the conversions */
  memset(&compoBlock.e[0], 0, sizeof compoBlock.e[0]);
  compos[0].Kind = rkVariable;
  Check(TypeCompoVisual(compos[0], &visual, 0) == 0, "TypeCompoVisual gives 0 after error 2");
  CheckReport(L"0101;Kovrim.dll; StrKyvToFloat=nil, error = 2", "error 2 from TypeCompoVisual");
  Check(Init(0, NULL, 0) == 0, "InitParCompo gives 0 after error 5");
  CheckReport(L"0101;Kovrim.dll; StrKyvToFloat=nil, error = 5", "error 5 from InitParCompo");
  wcscpy(values, L"1k;0.25;E12;0;0;0;0;");
  CtlValCompo(values, 60, 0, 9, 0, 0, 0);
  CheckReport(L"0101;Kovrim.dll; StrKyvToFloat=nil, error = 7", "error 7 from CtlValCompo");

  Bind(window, GetModuleHandleW(NULL)); /* StrKyvToFloat alone */
  CtlValCompo(values, 60, 0, 9, 0, 0, 0);
  CheckReport(L"0101;Kovrim.dll; StrToStrKyv=nil, error = 8", "error 8 from CtlValCompo");

  Bind(window, numlib);
  Check(Init(0, NULL, 1) == 0, "InitParCompo gives 0 after error 6");
  CheckReport(L"0101;Kovrim.dll; Assign TVal, error = 6", "error 6 from InitParCompo");
  Check(Step(2) == 1, "CalCompo mode 2 gives 1 after error 10");
  CheckReport(L"0101;Kovrim.dll; Else, error = 10", "error 10 from CalCompo mode 2");
  Check(Step(5) == 1, "CalCompo mode 5 gives 1 after error 11");
  CheckReport(L"0101;Kovrim.dll; Else, error = 11", "error 11 from CalCompo mode 5");

  /* Each refusal, raised and caught. */
  handler = AddVectoredExceptionHandler(1, OnRefusal);
  refusal = 0;
  if (setjmp(recover) == 0) MakeCompo(0, 1, &compos, 0, 0, 0, 9);
  Check(refusal == 0xE04B5201u, "an index past the array is refused with 0xE04B5201");
  refusal = 0;
  if (setjmp(recover) == 0) Init(0xFFFF, NULL, 0);
  Check(refusal == 0xE04B5202u, "a counter past 65535 is refused with 0xE04B5202");
  refusal = 0;
  memset(&compoBlock.e[0], 0, sizeof compoBlock.e[0]);
  compos[0].Kind = rkVariable;
  SetText(compos[0].ParText[3], L"abc");
  SetText(compos[0].ParText[4], L"true");
  if (setjmp(recover) == 0) TypeCompoVisual(compos[0], &visual, 0);
  Check(refusal == 0xE04B5203u, "a setting that is no integer is refused with 0xE04B5203");
  RemoveVectoredExceptionHandler(handler);
  Check(messageCount == 0, "no refusal reports anything");

  PElectro(0, NULL, 9, &modules, 0); /* no window any more */
  DestroyWindow(window);
}

int main(void) {
  InstallCrashExit();
  CheckContract();
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
