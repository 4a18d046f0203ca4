/* A host built for the MSVC ABI (cl, clang-cl, or clang --target=i686-pc-windows-msvc, linked
 * against Kovrim.lib): kovrim.h compiles there with every layout assert holding, and the
 * stdcall calls pass and remove their arguments, records by value and 12-byte extended slots
 * included, as the DLL expects. That ABI has no 80-bit type: the kit's kovrim_extended.c
 * converts the ten bytes of a TExtended. The host makes the window that takes the plug-in's
 * error reports (and provokes one), binds to the math library, reads the catalogue, checks a
 * values text, writes the element of a standard resistor, takes simulation steps and catches
 * a refusal with __try, each against expectations computed here. Prints the report and the
 * refusal it met, then "N passed, M failed"; exits 1 on a failure, 8 on a crash.
 *
 * Build (KIT: the unpacked kit) with MSVC and its run-time:
 *   cl /I KIT\include msvc_host.c KIT\share\kovrim\src\kovrim_extended.c KIT\lib\Kovrim.lib user32.lib
 * or with clang and lld-link and MSVC's run-time libraries (clang's driver names its objects
 * .o, cl .obj):
 *   clang --target=i686-pc-windows-msvc -std=c11 -O2 -I KIT/include -c msvc_host.c \
 *       KIT/share/kovrim/src/kovrim_extended.c
 *   lld-link -machine:x86 -subsystem:console -out:msvc_host.exe msvc_host.o kovrim_extended.o \
 *       KIT/lib/Kovrim.lib user32.lib
 * Without an MSVC run-time, from Debian's mingw-w64 C headers and msvcrt.dll (as the kit's own
 * test builds it), add process_start.c:
 *   clang --target=i686-pc-windows-msvc -std=c11 -O2 -I KIT/include -D__CRT__NO_INLINE \
 *       -D__USE_MINGW_ANSI_STDIO=0 -idirafter /usr/i686-w64-mingw32/include -c msvc_host.c \
 *       process_start.c KIT/share/kovrim/src/kovrim_extended.c
 *   lld-link -nodefaultlib -safeseh:no -machine:x86 -subsystem:console -out:msvc_host.exe \
 *       msvc_host.o process_start.o kovrim_extended.o KIT/lib/Kovrim.lib \
 *       /usr/i686-w64-mingw32/lib/libkernel32.a /usr/i686-w64-mingw32/lib/libuser32.a \
 *       /usr/i686-w64-mingw32/lib/libmsvcrt.a
 * Run it with Kovrim.dll and the math library (KIT/tools/numlib.dll) beside it. */
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "kovrim.h"
#include "kovrim_extended.h"

/* The Win32 functions and types this host uses, declared here: it needs no Windows SDK. */
typedef long(__stdcall *UnhandledExceptionFilter)(void *exceptionPointers);
typedef long(__stdcall *WindowProcedure)(void *window, unsigned message, uintptr_t wParam,
                                         intptr_t lParam);
typedef struct WindowClass { /* WNDCLASSW */
  unsigned style;
  WindowProcedure procedure;
  int classExtra, windowExtra;
  void *instance, *icon, *cursor, *background;
  const wchar_t *menuName, *className;
} WindowClass;
#define HWND_MESSAGE ((void *)(intptr_t)-3)
__declspec(dllimport) void *__stdcall LoadLibraryW(const wchar_t *fileName);
__declspec(dllimport) void *__stdcall GetModuleHandleW(const wchar_t *moduleName);
__declspec(dllimport) UnhandledExceptionFilter __stdcall
SetUnhandledExceptionFilter(UnhandledExceptionFilter filter);
__declspec(dllimport) void __stdcall ExitProcess(unsigned exitCode);
__declspec(dllimport) unsigned short __stdcall RegisterClassW(const WindowClass *windowClass);
__declspec(dllimport) void *__stdcall CreateWindowExW(unsigned long exStyle,
                                                      const wchar_t *className,
                                                      const wchar_t *windowName,
                                                      unsigned long style, int x, int y,
                                                      int width, int height, void *parent,
                                                      void *menu, void *instance, void *param);
__declspec(dllimport) long __stdcall DefWindowProcW(void *window, unsigned message,
                                                    uintptr_t wParam, intptr_t lParam);
#define GetExceptionCode _exception_code /* as MSVC's excpt.h has it */

enum { LANG_ENGLISH = 9, EXIT_CRASHED = 8 };

static int passed, failed;

static void Check(int ok, const char *what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s\n", what);
  }
}

/* The DLL computes in 80 bits, this host in 64: results agree within a few units in the
 * last place of a double. */
static int Near(double got, double expected) {
  return fabs(got - expected) <= 4 * DBL_EPSILON * fabs(expected);
}

static long __stdcall ExitOnUncaughtException(void *exceptionPointers) {
  (void)exceptionPointers;
  printf("FAILED: an exception reached the top of the host\n");
  fflush(stdout);
  ExitProcess(EXIT_CRASHED);
  return 0;
}

/* Host arrays: the reference count and the element count, then the elements. The host keeps
 * the address of element 0 in a variable and passes the address of that variable. One
 * instance of a standard resistor with one element on one branch. */
static struct { TKovArrayHeader Header; TModuleEntry Items[1]; } modules = {{1, 1}};
static struct { TKovArrayHeader Header; TCompoRec Items[1]; } compos = {{1, 1}};
static struct { TKovArrayHeader Header; TElemRec Items[1]; } elems = {{1, 1}};
static struct { TKovArrayHeader Header; TExtended Items[1]; } voltages = {{1, 1}},
    currents = {{1, 1}}, lastVoltages = {{1, 1}}, temps = {{1, 1}};
static TModuleEntry *moduleList = modules.Items;
static TCompoRec *compoList = compos.Items;
static TElemRec *elemList = elems.Items;
static TExtended *voltageList = voltages.Items, *currentList = currents.Items,
                 *lastVoltageList = lastVoltages.Items, *tempList = temps.Items;

/* The resistor: its values text, and the numbers that reach its element. */
static const wchar_t *const kParTexts[7] = {L"100", L"5", L"E24", L"3900", L"2", L"10", L"0.01"};
static const double R0 = 100, kRating = 5, kCoefficientPpm = 3900, kSurface = 2, kTau = 10,
                    kNewton = 0.01;

/* Error reports: three messages sent to the window given to PElectro. The host answers 1029
 * with a buffer of 10000 bytes, copies the text (UTF-16) out of it at 1028, since the next
 * report writes the same buffer, and takes 1030 as the report's end. */
static wchar_t reportBuffer[KOVRIM_REPORT_BUFFER_BYTES / sizeof(wchar_t)];
static wchar_t lastReport[128];
static int reportsDone;

static long __stdcall ReportWindowProc(void *window, unsigned message, uintptr_t wParam,
                                       intptr_t lParam) {
  switch (message) {
    case KOVRIM_MSG_BUFFER:
      return (long)(intptr_t)reportBuffer;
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

/* A message-only window: the reports come from the thread that calls the export, and a window
 * of that thread gets them at once, without a message loop. */
static void *CreateReportWindow(void) {
  WindowClass windowClass = {0};
  windowClass.procedure = ReportWindowProc;
  windowClass.instance = GetModuleHandleW(NULL);
  windowClass.className = L"KovrimReports";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, L"KovrimReports", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                         windowClass.instance, NULL);
}

/* A module list whose entry has handle 0 (a module that failed to load) is reported to the
 * window and binds nothing; then the list with the math library binds it. */
static void BindToTheMathLibrary(void) {
  void *reportWindow = CreateReportWindow(), *numlib;
  Check(reportWindow != NULL, "the report window is made");
  memcpy(modules.Items[0].ModName, L"numlib.dll", sizeof L"numlib.dll");
  PElectro(NULL, reportWindow, LANG_ENGLISH, &moduleList, 0);
  printf("Report: %ls\n", lastReport);
  Check(reportsDone == 1 && wcscmp(lastReport, L"0101;Kovrim.dll; Handle=0, error = 1") == 0,
        "a module of handle 0 is reported to the window");

  numlib = LoadLibraryW(L"numlib.dll");
  Check(numlib != NULL, "numlib.dll loads");
  modules.Items[0].ModHandle = (uint32_t)(uintptr_t)numlib;
  PElectro(NULL, reportWindow, LANG_ENGLISH, &moduleList, 0);
}

static void ReadTheCatalogue(void) {
  static const wchar_t english[] =
      L"PResistors;IStandard;IVariable;IPotensiometer;IThermistor CTN;IVaristor;"
      L"IVariable with time;";
  wchar_t text[128];
  int i;

  GetCompo(text, 127, LANG_ENGLISH, 0);
  Check(wcscmp(text, english) == 0, "GetCompo gives the English catalogue text");

  /* A MaxLen within the first entry: its first MaxLen - 1 characters and a null, nothing
   * after them. */
  for (i = 0; i < 128; ++i) text[i] = L'#';
  GetCompo(text, 8, LANG_ENGLISH, 0);
  Check(wcsncmp(text, english, 7) == 0 && text[7] == 0 && text[8] == L'#',
        "GetCompo cuts the text at MaxLen - 1 characters");
}

static void CheckAValuesText(void) {
  /* 1234 ohm in series E12: its nearest E12 value, 1200, written in the host's notation;
   * 0.3 W rewritten in that notation; the rest is already in the host's form. */
  wchar_t text[64] = L"1234;0.3;E12;200;2;10;0.01;";
  CtlValCompo(text, 63, rkStandard, LANG_ENGLISH, 0, 0, 0);
  Check(wcscmp(text, L"1.2k;300m;E12;200;2;10;0.01;") == 0,
        "CtlValCompo snaps the resistance and rewrites the power");
}

static void WriteTheElement(void) {
  TCompoRec *compo = &compos.Items[0];
  TElemRec *element = &elems.Items[0];
  uint16_t slot = 0, counter = 41;
  int i, untouched = 1;

  compo->CompoCode = 0x4B000001u;
  compo->Kind = rkStandard;
  compo->Number = 1;
  MakeCompo(0, 0, &compoList, 0, 0, 0, LANG_ENGLISH);
  Check(memcmp(compo->Name, L"Res", sizeof L"Res") == 0, "MakeCompo names the instance Res");
  for (i = 0; i < 7; ++i)
    memcpy(compo->ParText[i], kParTexts[i], (wcslen(kParTexts[i]) + 1) * sizeof(wchar_t));
  memset(element->HostBytes48, 0xA5, sizeof element->HostBytes48);

  Check(InitParCompo(0, 0, &slot, &compoList, &elemList, 0, &counter, 0, LANG_ENGLISH, NULL, 0) == 1,
        "InitParCompo writes the elements");
  Check(element->ElemCode == compo->CompoCode && element->ElemKind == KOVRIM_ELEM_STANDARD &&
            element->CompoIndex == 0 && element->PinCount == 2,
        "the element is the instance's standard resistor");
  Check(counter == 42 && slot == 0 && element->ElemNumber == 42 && element->LinkANumber == 42 &&
            element->LinkBNumber == 42 && element->PointA == 0 && element->PointB == 1,
        "the element takes the next number and lies between points 0 and 1");
  /* Resistance and power, then the fields after the series: temperature coefficient,
   * cooling surface, time constant and Newton coefficient. */
  Check(element->ParVal[0] == R0 && element->ParVal[1] == kRating &&
            element->ParVal[2] == kCoefficientPpm && element->ParVal[3] == kSurface &&
            element->ParVal[4] == kTau && Near(element->ParVal[5], kNewton) &&
            element->ParVal[6] == 0 && element->ParVal[7] == 0 && element->ParVal[8] == 0 &&
            element->ParVal[9] == 0,
        "the element's parameters come from the texts");
  for (i = 0; i < (int)sizeof element->HostBytes48; ++i)
    untouched = untouched && element->HostBytes48[i] == 0xA5;
  Check(untouched, "InitParCompo leaves the host's bytes of the element alone");
}

/* The conditions of the steps: the instance is warmer than its surroundings. */
static const double kVolts = 12, kTemp = 75, kAmbient = 25, kTimeStep = 0.5;

static uint8_t Step(uint32_t mode, int32_t elemIndex, TExtended *outValue, wchar_t *msgBuf,
                    uint16_t *stepStatus) {
  TUnused8 unused = {{0, 0}};
  return CalCompo(mode, &compoList, &elemList, LANG_ENGLISH, 0, elemIndex, &currentList,
                  &lastVoltageList, outValue, &voltageList, 0 /* Branch */, 0, &tempList,
                  KovExtendedSlotFromDouble(0.0) /* SimTime */,
                  KovExtendedSlotFromDouble(kAmbient), KovExtendedSlotFromDouble(kTimeStep), 0,
                  msgBuf, 100, 0, stepStatus, unused);
}

static void TakeSteps(void) {
  /* Kind 0: I = V (1 + c a Ta) / ((1 + c a T) R0), with c = 0.001 in modes 1 and 2 and
   * c = 0.000001 in mode 5. */
  const double current12 = kVolts * (1 + 0.001 * kCoefficientPpm * kAmbient) /
                           ((1 + 0.001 * kCoefficientPpm * kTemp) * R0);
  const double current5 = kVolts * (1 + 0.000001 * kCoefficientPpm * kAmbient) /
                          ((1 + 0.000001 * kCoefficientPpm * kTemp) * R0);
  /* Mode 5 then heats the instance by one backward-Euler step of Newton cooling. */
  const double power = fabs(kVolts * current5), span = kTimeStep + kTau;
  const double heated = power * kTimeStep / (kNewton * kSurface * span) +
                        (kAmbient * kTimeStep + kTemp * kTau) / span;
  wchar_t msgBuf[101] = L"";
  uint16_t status = 0;
  TExtended out;

  voltages.Items[0] = KovExtendedFromDouble(kVolts);
  temps.Items[0] = KovExtendedFromDouble(kTemp);

  Check(Step(1, 0, &out, msgBuf, &status) == 0, "CalCompo mode 1 completes");
  Check(KovDoubleFromExtended(out) == kVolts &&
            KovDoubleFromExtended(lastVoltages.Items[0]) == kVolts,
        "mode 1 gives back the voltage it used");
  Check(Near(KovDoubleFromExtended(currents.Items[0]), current12),
        "mode 1 writes the current with the coefficient scale 0.001");

  Check(Step(2, 0, &out, msgBuf, &status) == 0, "CalCompo mode 2 completes");
  Check(Near(KovDoubleFromExtended(out), current12), "mode 2 gives the current");
  /* The current runs the way the voltage drops: with PointA below PointB it comes out
   * negative, from PointB to PointA. */
  voltages.Items[0] = KovExtendedFromDouble(-kVolts);
  Check(Step(2, 0, &out, msgBuf, &status) == 0 && Near(KovDoubleFromExtended(out), -current12),
        "the current of a negative voltage is negative");
  voltages.Items[0] = KovExtendedFromDouble(kVolts);

  Check(Step(5, 0, &out, msgBuf, &status) == 0, "CalCompo mode 5 completes");
  Check(Near(KovDoubleFromExtended(out), current5) &&
            memcmp(&out, &currents.Items[0], sizeof out) == 0,
        "mode 5 gives and writes the current with the coefficient scale 0.000001");
  Check(Near(KovDoubleFromExtended(temps.Items[0]), heated), "mode 5 heats the instance");
  Check(status == 4 && msgBuf[0] == 0, "mode 5 sets the status 4 and, below the rating, no message");
}

static void RefuseAnElementBeyondTheArray(void) {
  /* A bad index is refused with a structured exception after the DLL has let go of its
   * lock: nothing is written, and the next call goes through. */
  TExtended out = KovExtendedFromDouble(-1.0);
  uint16_t status = 0;
  wchar_t msgBuf[101] = L"";
  uint32_t code = 0;

  __try {
    Step(3, 1, &out, msgBuf, &status);
  } __except (code = GetExceptionCode(), 1) {
  }
  printf("Refused: 0x%08X\n", code);
  Check(code == KOVRIM_E_RANGE, "an element index beyond the array is refused with KOVRIM_E_RANGE");
  Check(KovDoubleFromExtended(out) == -1.0, "nothing is written after the refusal");
  Step(6, 0, &out, msgBuf, &status);
  Check(status == 4, "the next call goes through");
  Check(reportsDone == 1, "nothing more was reported");
}

int main(void) {
  SetUnhandledExceptionFilter(ExitOnUncaughtException);
  BindToTheMathLibrary();
  ReadTheCatalogue();
  CheckAValuesText();
  WriteTheElement();
  TakeSteps();
  RefuseAnElementBeyondTheArray();
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
