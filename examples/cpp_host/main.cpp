// A small host of Kovrim.dll. It makes the window that takes the plug-in's error reports,
// binds the plug-in to the host's math library, shows the catalogue, checks the values a user
// typed for a standard resistor, writes the resistor's circuit element and runs it for a few
// time steps, heating it and then overloading it, and meets a report and a refusal. It checks
// what it prints against the resistor's law and Newton cooling, and ends with "N passed,
// M failed" (exit status 1 on a failure, 8 on a crash).
#include <windows.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "kovrim.h"

namespace {

constexpr uint32_t kEnglish = 9;  // a Windows primary language identifier

int passed = 0, failed = 0;

void Check(bool ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what);
  }
}

LONG WINAPI ExitOnUncaughtException(EXCEPTION_POINTERS* exception) {
  std::printf("FAILED: exception 0x%08lX reached the top of the host\n",
              exception->ExceptionRecord->ExceptionCode);
  std::fflush(stdout);
  ExitProcess(8);
}

// Error reports: three messages sent to the window given to PElectro. The host answers 1029
// with a buffer of 10000 bytes, copies the text (UTF-16) out of it at 1028, since the next
// report writes the same buffer, and takes 1030 as the report's end.
wchar_t reportBuffer[KOVRIM_REPORT_BUFFER_BYTES / sizeof(wchar_t)];
wchar_t lastReport[128];
int reportsDone = 0;

LRESULT CALLBACK ReportWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case KOVRIM_MSG_BUFFER:
      return reinterpret_cast<LRESULT>(reportBuffer);
    case KOVRIM_MSG_SHOW:
      std::wcsncpy(lastReport, reinterpret_cast<const wchar_t*>(wParam), std::size(lastReport) - 1);
      return 0;
    case KOVRIM_MSG_DONE:
      ++reportsDone;
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// A message-only window: the reports come from the thread that calls the export, and a window
// of that thread gets them at once, without a message loop.
HWND CreateReportWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ReportWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"KovrimReports";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, L"KovrimReports", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         windowClass.hInstance, nullptr);
}

// Refusals are structured exceptions: MinGW's C++ has no __try, and catch (...) does not see
// them. A vectored handler sees a refusal's code (0xE04B52xx) and jumps back to the call; the
// DLL holds nothing any more when it refuses, so leaving without an unwind is safe. Only from
// code with no destructors pending: the jump runs none.
std::jmp_buf recover;
volatile DWORD refusal = 0;

LONG CALLBACK OnRefusal(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  if ((code & 0xFFFFFF00u) != 0xE04B5200u) return EXCEPTION_CONTINUE_SEARCH;
  refusal = code;
  std::longjmp(recover, 1);
}

// The code of the refusal of call(), or 0.
template <class Call>
DWORD Refused(Call call) {
  refusal = 0;
  PVOID handler = AddVectoredExceptionHandler(1, OnRefusal);
  if (setjmp(recover) == 0) call();
  RemoveVectoredExceptionHandler(handler);
  return refusal;
}

// A host array as the host's run-time lays it out: reference count and element count, then
// the elements. Exports take the address of the variable that holds element 0's address.
template <class T, int N>
struct HostArray {
  TKovArrayHeader header{1, N};
  T items[N]{};
  T* first = items;

  T** Variable() { return &first; }
  T& operator[](int i) { return items[i]; }
};

// 80-bit extended values: this compiler's long double.
long double Get(const TExtended& value) {
  long double v = 0;
  std::memcpy(&v, value.Bytes, sizeof value.Bytes);
  return v;
}
void Set(TExtended& value, long double v) { std::memcpy(value.Bytes, &v, sizeof value.Bytes); }
TExtendedSlot Slot(long double v) {
  TExtendedSlot slot{};
  std::memcpy(slot.Bytes, &v, sizeof slot.Bytes);
  return slot;
}

bool Near(long double got, long double expected) {
  return std::fabs(got - expected) <= 1e-15L * std::fabs(expected);
}

}  // namespace

int main() {
  SetUnhandledExceptionFilter(ExitOnUncaughtException);

  // 1. Bind: the host's list of loaded modules names its math library, and its window takes
  //    the reports. A list whose entry has handle 0 (a module that failed to load) is
  //    reported to that window and binds nothing.
  const HWND reportWindow = CreateReportWindow();
  Check(reportWindow != nullptr, "the report window is made");
  HostArray<TModuleEntry, 1> modules;
  std::memcpy(modules[0].ModName, u"numlib.dll", sizeof u"numlib.dll");
  PElectro(nullptr, reportWindow, kEnglish, modules.Variable(), 0);
  std::printf("Report: %ls\n", lastReport);
  Check(reportsDone == 1 && std::wcscmp(lastReport, L"0101;Kovrim.dll; Handle=0, error = 1") == 0,
        "a module of handle 0 is reported to the window");
  HMODULE numlib = LoadLibraryW(L"numlib.dll");
  Check(numlib != nullptr, "numlib.dll loads");
  modules[0].ModHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(numlib));
  PElectro(nullptr, reportWindow, kEnglish, modules.Variable(), 0);

  // 2. The catalogue: a page entry (P) and one item (I) per kind.
  wchar_t catalogue[256];
  GetCompo(catalogue, 255, kEnglish, 0);
  std::printf("Catalogue: %ls\n", catalogue);
  Check(std::wcsncmp(catalogue, L"PResistors;IStandard;", 21) == 0, "the catalogue lists the kinds");

  // 3. The values typed in the edit form of a standard resistor, one field per parameter:
  //    resistance, power rating, series, temperature coefficient (ppm), cooling surface
  //    (cm2), thermal time constant (s), Newton coefficient. CtlValCompo mends them in place.
  wchar_t values[128] = L"1234;2;E12;3900;2;10;0.01;";
  std::printf("Typed:   %ls\n", values);
  CtlValCompo(values, 127, rkStandard, kEnglish, 0, 0, 0);
  std::printf("Checked: %ls\n", values);
  Check(std::wcsncmp(values, L"1.2k;", 5) == 0, "1234 ohm is snapped to 1.2k in series E12");

  // 4. A new instance: the host sets kind, code and number; MakeCompo names it and gives
  //    its symbol. Field i of the checked values text goes into ParText[i].
  HostArray<TCompoRec, 1> compos;
  TCompoRec& resistor = compos[0];
  resistor.CompoCode = 0x4B000001;
  resistor.Kind = rkStandard;
  resistor.Number = 1;
  MakeCompo(0, 0, compos.Variable(), 0, 0, 0, kEnglish);
  // Record texts are char16_t in C++, the exports' are wchar_t: KovWide gives one as the other.
  Check(std::wcscmp(KovWide(resistor.Name), L"Res") == 0, "MakeCompo names the instance Res");
  // Its symbol, into a variable of Win32's own handle type; the host gives it back.
  HBITMAP symbol = nullptr;
  DonneCompo(KovHandleVariable(&symbol), &resistor, 0);
  BITMAP size{};
  Check(symbol != nullptr && GetObjectW(symbol, sizeof size, &size) == sizeof size &&
            size.bmWidth == resistor.SymWidth && size.bmHeight == resistor.SymHeight,
        "DonneCompo gives the symbol in the instance's size");
  SupImage(KovHandleVariable(&symbol));
  int field = 0, length = 0;
  for (const wchar_t* c = values; *c && field < KOVRIM_PARTEXT_FIELDS; ++c) {
    if (*c == L';') {
      resistor.ParText[field++][length] = 0;
      length = 0;
    } else if (length < KOVRIM_PARTEXT_CHARS - 1) {
      resistor.ParText[field][length++] = static_cast<KovUtf16>(*c);
    }
  }

  // 5. Before the run: one element for a standard resistor, in slot 0, numbered after the
  //    host's element counter.
  HostArray<TElemRec, 1> elems;
  uint16_t slot = 0, counter = 0;
  Check(InitParCompo(0, 0, &slot, compos.Variable(), elems.Variable(), 0, &counter, 0, kEnglish,
                     nullptr, 0) == 1,
        "InitParCompo writes the element");
  const TElemRec& element = elems[0];
  const double r0 = element.ParVal[0], rating = element.ParVal[1], ppm = element.ParVal[2],
               surface = element.ParVal[3], tau = element.ParVal[4], newton = element.ParVal[5];
  std::printf("Element %u: R0 %g ohm, rating %g W, %g ppm/K, %g cm2, tau %g s, h %g\n",
              element.ElemNumber, r0, rating, ppm, surface, tau, newton);
  Check(r0 == 1200 && rating == 2, "the element carries the checked resistance and rating");

  // 6. The run: the host solves its circuit (here: one source across the resistor) and calls
  //    CalCompo mode 5 once per step. The instance's temperature lives in the host's array.
  HostArray<TExtended, 1> voltages, currents, lastVoltages, temps;
  const long double ambient = 25, step = 1;
  wchar_t messages[256] = L"";
  uint16_t status = 0;
  Set(temps[0], ambient);
  std::printf("   t/s      V       I/A        T/C\n");
  for (int n = 0; n < 6; ++n) {
    const long double volts = n < 5 ? 12 : 60;  // the last step overloads the resistor
    const long double t = Get(temps[0]);
    Set(voltages[0], volts);
    TExtended current;
    CalCompo(5, compos.Variable(), elems.Variable(), kEnglish, 0, 0, currents.Variable(),
             lastVoltages.Variable(), &current, voltages.Variable(), 0 /* Branch */, 0,
             temps.Variable(), Slot(n * step), Slot(ambient), Slot(step), 0, messages, 255, 0,
             &status, TUnused8{});
    std::printf("%6.1Lf %6.1Lf %10.6Lf %10.4Lf\n", n * step, volts, Get(current), Get(temps[0]));

    // The law of a standard resistor, with its coefficient in ppm per kelvin...
    const long double c = 0.000001L * ppm;
    const long double expected = volts * (1 + c * ambient) / ((1 + c * t) * r0);
    // ...and one backward-Euler step of Newton cooling.
    const long double power = std::fabs(volts * Get(current)), span = step + tau;
    const long double heated = power * step / (newton * surface * span) + (ambient * step + t * tau) / span;
    Check(Near(Get(current), expected), "the current follows the resistor's law");
    Check(Near(Get(temps[0]), heated), "the temperature follows Newton cooling");
    Check(status == 4, "the step status is 4");
  }
  std::printf("Messages: %ls\n", messages);
  Check(std::wcsncmp(messages, L"Resistor Res1 was destroyed (P) ", 32) == 0,
        "power above the rating destroys the resistor");

  // 7. A step of an element beyond the array is refused, and writes nothing.
  TExtended untouched;
  Set(untouched, -1);
  TExtended current = untouched;
  const DWORD code = Refused([&] {
    CalCompo(5, compos.Variable(), elems.Variable(), kEnglish, 0, 1, currents.Variable(),
             lastVoltages.Variable(), &current, voltages.Variable(), 0, 0, temps.Variable(),
             Slot(0), Slot(ambient), Slot(step), 0, messages, 255, 0, &status, TUnused8{});
  });
  std::printf("Refused: 0x%08lX\n", code);
  Check(code == KOVRIM_E_RANGE, "an element beyond the array is refused with KOVRIM_E_RANGE");
  Check(std::memcmp(&current, &untouched, sizeof current) == 0, "the refused step writes nothing");
  Check(reportsDone == 1, "nothing more was reported");

  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
