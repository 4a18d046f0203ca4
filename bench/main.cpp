// The benchmark: for each export, nanoseconds per call (the fastest of many short runs, taken
// in rounds in which every case's export and floor take turns) beside its floor measured in
// the same run, their ratio, and heap allocations per call. A case whose floor writes other
// bytes than its export is named and not timed.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/allocations.h"
#include "bench/cases.h"
#include "bench/floors.h"
#include "bench/timing.h"
#include "host/fpu_guard.h"
#include "refhost/crash_exit.h"
#include "refhost/host_window.h"
#include "refhost/plugin.h"

using namespace refhost;

namespace {

// Calls per run, so that one run lasts about 5 ms.
int CallsPerRun(const std::function<void()>& call) {
  const double ns = bench::MedianNanosPerCall(call, 200, 3);
  const double calls = 5e6 / (ns > 1 ? ns : 1);
  return calls < 50 ? 50 : calls > 500000 ? 500000 : static_cast<int>(calls);
}

// Enough rounds that each case meets the machine quiet in some of them.
constexpr int kRounds = 40;

// The median of the floor's placements, and their range where there are several.
double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Report(const Plugin& plugin, const std::vector<const bench::Case*>& cases) {
  std::vector<bench::TimedPair> pairs;
  for (const bench::Case* c : cases) {
    bench::TimedPair pair{&c->call, {&c->floor}, CallsPerRun(c->call)};
    for (const auto& placed : c->otherPlacements) pair.floors.push_back(&placed);
    pairs.push_back(pair);
  }
  const std::vector<bench::Fastest> fastest = bench::FastestOfRounds(pairs, kRounds);
  for (size_t i = 0; i < cases.size(); ++i) {
    const bench::Case& c = *cases[i];
    const double allocs = bench::AllocationsPerCall(plugin.Module(), c.call, 1000);
    char allocText[32];
    if (allocs < 0)
      std::snprintf(allocText, sizeof allocText, "n/a");
    else
      std::snprintf(allocText, sizeof allocText, "%.2f", allocs);
    const std::vector<double>& placements = fastest[i].floorNs;
    const double ns = fastest[i].exportNs, floorNs = MedianOf(placements);
    char rangeText[48] = "";
    if (placements.size() > 1)
      std::snprintf(rangeText, sizeof rangeText, "%.1f to %.1f",
                    *std::min_element(placements.begin(), placements.end()),
                    *std::max_element(placements.begin(), placements.end()));
    std::printf("%-34s %10.1f %10.1f %7.2f %6.1f %12s   %s\n", c.name, ns, floorNs, ns / floorNs,
                c.goal, allocText, rangeText);
  }
}

// The fixed costs every export pays beside its work.
void ReportFixedCosts() {
  CRITICAL_SECTION lock;
  InitializeCriticalSection(&lock);
  const double lockNs = bench::MedianNanosPerCall(
      [&] {
        EnterCriticalSection(&lock);
        LeaveCriticalSection(&lock);
      },
      1000000, 5);
  std::printf("%-34s %10s %10.1f\n", "(lock pair alone)", "", lockNs);
  DeleteCriticalSection(&lock);
  // Control and status word saved, the module's control word loaded, the flags cleared and
  // the caller's control word loaded back.
  const double guardNs = bench::MedianNanosPerCall([] { kovrim::FpuGuard guard; }, 1000000, 5);
  std::printf("%-34s %10s %10.1f\n", "(x87 guard alone)", "", guardNs);
}

bench::MathLibrary MathLibraryOf(const Plugin& plugin) {
  bench::MathLibrary numlib;
  numlib.module = plugin.MathLibrary();
  numlib.strKyvToFloat = reinterpret_cast<decltype(numlib.strKyvToFloat)>(
      reinterpret_cast<void*>(GetProcAddress(plugin.MathLibrary(), "StrKyvToFloat")));
  numlib.strToStrKyv = reinterpret_cast<decltype(numlib.strToStrKyv)>(
      reinterpret_cast<void*>(GetProcAddress(plugin.MathLibrary(), "StrToStrKyv")));
  return numlib;
}

}  // namespace

// With an argument, only the cases whose names begin with it are timed.
int main(int argc, char** argv) {
  InstallCrashExit();
  const std::string only = argc > 1 ? argv[1] : "";
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  bench::InitFloors(MathLibraryOf(plugin), plugin.Module());
  bench::Workloads workloads(plugin.Api(), window.Handle(), plugin.MathLibrary());

  int differing = 0;
  std::vector<const bench::Case*> timed;
  for (const bench::Case& c : workloads.Cases()) {
    c.call();
    c.floor();
    if (c.sameBytes()) {
      if (c.afterCheck) c.afterCheck();
      timed.push_back(&c);
    } else {
      std::printf("%-34s floor writes other bytes than the export: not timed\n", c.name);
      ++differing;
    }
  }

  std::printf("%-34s %10s %10s %7s %6s %12s   %s\n", "call", "ns/call", "floor ns", "ratio",
              "goal", "allocs/call", "floor placements");
  ReportFixedCosts();
  std::vector<const bench::Case*> chosen;
  for (const bench::Case* c : timed)
    if (std::string(c->name).rfind(only, 0) == 0) chosen.push_back(c);
  Report(plugin, chosen);
  return differing == 0 ? 0 : 1;
}
