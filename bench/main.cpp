// The benchmark: for each hot export, nanoseconds per call (median of several runs) beside
// its floor measured in the same run, their ratio, and heap allocations per call. Exports
// that this build of Kovrim.dll lacks are listed as missing.
#include <windows.h>

#include "host/fpu_guard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocations.h"
#include "bench/floors.h"
#include "bench/timing.h"
#include "refhost/crash_exit.h"
#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/sample_circuit.h"

using namespace refhost;

namespace {

struct Case {
  const char* name;
  double goal;                   // the ratio aimed at
  bool available;                // the export is in this build
  std::function<void()> call;    // one call of the export
  std::function<void()> floor;   // the same work inline
};

// Calls per run, so that one run lasts about 20 ms.
int CallsPerRun(const std::function<void()>& call) {
  const double ns = bench::MedianNanosPerCall(call, 200, 3);
  const double calls = 20e6 / (ns > 1 ? ns : 1);
  return calls < 200 ? 200 : calls > 2000000 ? 2000000 : static_cast<int>(calls);
}

void Report(const Plugin& plugin, Case& c) {
  if (!c.available) {
    const double floorNs = bench::MedianNanosPerCall(c.floor, CallsPerRun(c.floor), 5);
    std::printf("%-34s %10s %10.1f\n", c.name, "missing", floorNs);
    return;
  }
  const int calls = CallsPerRun(c.call);
  // Export and floor alternate within the run, so that both meet the same machine state.
  double ns = 0, floorNs = 0;
  std::vector<double> exportRuns, floorRuns;
  for (int round = 0; round < 5; ++round) {
    exportRuns.push_back(bench::MedianNanosPerCall(c.call, calls, 3));
    floorRuns.push_back(bench::MedianNanosPerCall(c.floor, calls, 3));
  }
  std::sort(exportRuns.begin(), exportRuns.end());
  std::sort(floorRuns.begin(), floorRuns.end());
  ns = exportRuns[2];
  floorNs = floorRuns[2];
  const double allocs = bench::AllocationsPerCall(plugin.Module(), c.call, 1000);
  char allocText[32];
  if (allocs < 0)
    std::snprintf(allocText, sizeof allocText, "n/a");
  else
    std::snprintf(allocText, sizeof allocText, "%.2f", allocs);
  std::printf("%-34s %10.1f %10.1f %7.2f %6.1f %12s\n", c.name, ns, floorNs, ns / floorNs, c.goal,
              allocText);
}

const char16_t* const kStandardTexts[7] = {u"1k", u"0.5", u"E24", u"100", u"2", u"10", u"0.01"};

}  // namespace

int main() {
  InstallCrashExit();
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  const Exports& api = plugin.Api();

  bench::MathLibrary numlib;
  numlib.strKyvToFloat = reinterpret_cast<decltype(numlib.strKyvToFloat)>(
      reinterpret_cast<void*>(GetProcAddress(plugin.MathLibrary(), "StrKyvToFloat")));
  numlib.strToStrKyv = reinterpret_cast<decltype(numlib.strToStrKyv)>(
      reinterpret_cast<void*>(GetProcAddress(plugin.MathLibrary(), "StrToStrKyv")));
  bench::InitFloors(numlib);

  std::vector<Case> cases;

  // CalCompo and CalOpera: each on its own records, the floor on a copy of them.
  struct StepPair {
    SampleCircuit dll, inlined;
    explicit StepPair(uint16_t kind) : dll(SampleOfKind(kind)), inlined(SampleOfKind(kind)) {}
  };
  std::vector<std::unique_ptr<StepPair>> pairs;
  const struct { const char* name; uint16_t kind; } stepKinds[] = {
      {"CalCompo mode 5, kind 0", 0}, {"CalCompo mode 5, kind 3", 3},
      {"CalCompo mode 5, kind 4", 4}, {"CalCompo mode 5, kind 5", 5}};
  for (const auto& k : stepKinds) {
    pairs.push_back(std::make_unique<StepPair>(k.kind));
    StepPair* p = pairs.back().get();
    cases.push_back({k.name, 1.3, api.CalCompo != nullptr, [p, &api] { p->dll.CalCompo(api, 5); },
                     [p] { bench::FloorCalCompoStep(p->inlined); }});
  }
  for (int mode : {1, 2}) {
    pairs.push_back(std::make_unique<StepPair>(KOVRIM_ELEM_THERMISTOR));
    StepPair* p = pairs.back().get();
    cases.push_back({mode == 1 ? "CalCompo mode 1, kind 3" : "CalCompo mode 2, kind 3", 1.3,
                     api.CalCompo != nullptr, [p, &api, mode] { p->dll.CalCompo(api, mode); },
                     [p, mode] { bench::FloorCalCompoThermistor(p->inlined, mode); }});
  }
  pairs.push_back(std::make_unique<StepPair>(KOVRIM_ELEM_STANDARD));
  StepPair* opera = pairs.back().get();
  TOperaRec opDll{}, opInline{};
  cases.push_back({"CalOpera, kind 0", 1.3, api.CalOpera != nullptr,
                   [opera, &api, &opDll] { opera->dll.CalOpera(api, &opDll); },
                   [opera, &opInline] { bench::FloorCalOpera(opera->inlined, &opInline); }});

  // InitParCompo of a standard resistor, decoding its texts or taking the caller's values.
  HostArrayOf<TCompoRec> compos(1);
  compos[0].Kind = rkStandard;
  compos[0].CompoCode = 77;
  for (int i = 0; i < 7; ++i) SetField(compos[0].ParText[i], kStandardTexts[i]);
  HostArrayOf<TElemRec> elems(1);
  TElemRec inlineElem{};
  HostArrayOf<double> values(8);
  const double given[8] = {0, 1000, 0.5, 0, 100, 2, 10, 0.01};
  for (int i = 0; i < 8; ++i) values[i] = given[i];
  uint16_t slot = 0, counter = 0, inlineCounter = 0;
  cases.push_back({"InitParCompo, decoding", 2.0, api.InitParCompo != nullptr,
                   [&] {
                     slot = 0;
                     counter = 0;
                     api.InitParCompo(0, 0, &slot, compos.Variable(), elems.Variable(), 0,
                                      &counter, 0, 9, nullptr, 0);
                   },
                   [&] {
                     inlineCounter = 0;
                     bench::FloorInitParDecoding(compos[0], inlineElem, inlineCounter);
                   }});
  cases.push_back({"InitParCompo, caller values", 2.0, api.InitParCompo != nullptr,
                   [&] {
                     slot = 0;
                     counter = 0;
                     api.InitParCompo(0, 0, &slot, compos.Variable(), elems.Variable(), 0,
                                      &counter, 0, 9, values.First(), 1);
                   },
                   [&] {
                     inlineCounter = 0;
                     bench::FloorInitParGiven(values.First(), compos[0], inlineElem, inlineCounter);
                   }});

  // CtlValCompo: the text is restored before each call, in the export's case and the floor's.
  static const wchar_t kValues0[] = L"4k7;250m;E24;100;2;10;0.01;";
  static const wchar_t kValues5[] = L"4k7;250m;E24;100;2;10;0.01;5;false;";
  static wchar_t ctlText[256], ctlInline[256];
  for (int kind : {0, 5}) {
    const wchar_t* source = kind == 0 ? kValues0 : kValues5;
    cases.push_back({kind == 0 ? "CtlValCompo, kind 0" : "CtlValCompo, kind 5", 2.0,
                     api.CtlValCompo != nullptr,
                     [&api, source, kind] {
                       std::wcscpy(ctlText, source);
                       api.CtlValCompo(ctlText, 200, kind, 9, 0, 0, 0);
                     },
                     [source, kind] {
                       std::wcscpy(ctlInline, source);
                       bench::FloorCtlVal(ctlInline, 200, kind);
                     }});
  }

  static wchar_t text[512], textInline[512];
  cases.push_back({"GetValCompo, kind 0", 2.0, api.GetValCompo != nullptr,
                   [&api] { api.GetValCompo(text, 500, 0, 9); },
                   [] { bench::FloorGetVal(textInline, 500); }});
  TExtended lineA{}, lineB{};
  uint8_t endFlag = 0;
  cases.push_back({"PrintCompo, line 3", 2.0, api.PrintCompo != nullptr,
                   [&] { api.PrintCompo(0, text, 500, 3, 9, 0, &lineA, &lineB, &endFlag, 0); },
                   [&] { bench::FloorPrintLine(textInline, 500, 3, &lineA, &lineB, &endFlag); }});

  std::printf("%-34s %10s %10s %7s %6s %12s\n", "call", "ns/call", "floor ns", "ratio", "goal",
              "allocs/call");
  {
    CRITICAL_SECTION lock;
    InitializeCriticalSection(&lock);
    const double ns = bench::MedianNanosPerCall(
        [&] {
          EnterCriticalSection(&lock);
          LeaveCriticalSection(&lock);
        },
        1000000, 5);
    std::printf("%-34s %10s %10.1f\n", "(lock pair alone)", "", ns);
    DeleteCriticalSection(&lock);
  }
  {
    // What the module's x87 guard costs: control and status word saved, the module's control
    // word loaded, the flags cleared and the caller's control word loaded back.
    const double ns = bench::MedianNanosPerCall([] { kovrim::FpuGuard guard; }, 1000000, 5);
    std::printf("%-34s %10s %10.1f\n", "(x87 guard alone)", "", ns);
  }
  for (Case& c : cases) Report(plugin, c);
  return 0;
}
