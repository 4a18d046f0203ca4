// The circuit benchmark: the engine of kovhost net (circuit/) on ladders and grids of 10 to
// 10,000 plug-in instances of mixed kinds, 1000 fixed steps each, through the real plug-in.
// For each: the time per step, Newton iterations per step, the host's own time per element
// and iteration beside the time of the plug-in calls it makes (both measured in the same run:
// the plug-in calls are timed one by one, the rest of the run is the host's; of that, the
// sparse LU's factorisations apart from the engine's own work), the process's
// committed memory at the last step and how much it grew from step 10 to the last step.
//
// Usage: kovrim_circuit_bench [--quick] [--size N] [--steps N]   (--quick: 10 and 100
// instances, 100 steps, as the test command runs it, for its summary line only; --size: one
// size of circuit only)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/circuit/bench_circuits.h"
#include "circuit/analysis.h"
#include "circuit/host_instances.h"
#include "circuit/netlist.h"
#include "circuit/probes.h"
#include "kovhost/host_session.h"
#include "refhost/crash_exit.h"

namespace {

constexpr uint16_t kEnglish = 9;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Memory {
  double privateBytes = 0;
};

Memory ProcessMemory() {
  PROCESS_MEMORY_COUNTERS_EX m{};
  m.cb = sizeof m;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof m);
  // Wine leaves PrivateUsage at 0; the commit charge is what the process holds.
  return {static_cast<double>(m.PagefileUsage)};
}

struct Figures {
  bool ok = false;
  std::string why;
  size_t nodes = 0, elements = 0, pluginElements = 0;
  double setupSeconds = 0, runSeconds = 0, pluginSeconds = 0, factorSeconds = 0;
  long steps = 0, iterations = 0, pluginCalls = 0;
  Memory early, last;
};

Figures Measure(const refhost::Plugin& plugin, bench::Shape shape, int instances, int steps) {
  Figures f;
  const double start = Now();
  const circuit::ReadResult read = circuit::ReadNetlist(bench::BenchNetlist(shape, instances, steps));
  if (!read.ok) {
    f.why = "netlist: " + read.error.what;
    return f;
  }
  circuit::HostCircuit host(plugin, kEnglish);
  circuit::Circuit c;
  circuit::BuildFault fault;
  if (!host.Build(read.netlist, c, fault)) {
    f.why = "build: " + fault.d.what;
    return f;
  }
  std::vector<circuit::Column> columns;
  circuit::Diagnostic probeFault;
  if (!circuit::ResolveProbes(c, read.netlist.probes, false, columns, probeFault)) {
    f.why = "probes: " + probeFault.what;
    return f;
  }
  f.setupSeconds = Now() - start;
  f.nodes = c.nodes.size() - 1;
  f.elements = c.branches.size();
  for (const circuit::Branch& b : c.branches) f.pluginElements += b.type == circuit::Branch::Type::Plugin;
  host.SetTiming(true);
  const double run = Now();
  circuit::Runner runner(c, read.netlist, columns, host, 100);
  circuit::RunRow row;
  std::vector<circuit::RunMessage> messages;
  while (runner.Next(row, messages)) {
    f.iterations += row.iterations;
    if (row.index == 10) f.early = ProcessMemory();
  }
  const circuit::RunEnd& end = runner.End();
  f.runSeconds = Now() - run;
  f.factorSeconds = runner.Solver().FactorSeconds();
  f.last = ProcessMemory();
  if (!end.completed) {
    f.why = "no solution at point " + std::to_string(end.failedIndex) + ": " + end.failure.what;
    return f;
  }
  f.steps = end.points;
  f.pluginSeconds = host.Calls().seconds;
  f.pluginCalls = host.Calls().calOpera + host.Calls().mode5;
  f.ok = true;
  return f;
}

// Prints the circuit's row; false when it did not run to its end.
bool Print(bench::Shape shape, int instances, const Figures& f) {
  if (!f.ok) {
    std::printf("%-6s %6d  failed: %s\n", bench::ShapeName(shape), instances, f.why.c_str());
    return false;
  }
  const double steps = static_cast<double>(f.steps);
  const double perElementIteration = static_cast<double>(f.elements) * static_cast<double>(f.iterations);
  const double hostNs = (f.runSeconds - f.pluginSeconds) * 1e9 / perElementIteration;
  const double pluginNs = f.pluginSeconds * 1e9 / perElementIteration;
  const double factorNs = f.factorSeconds * 1e9 / perElementIteration;
  std::printf("%-6s %6d %6zu %6zu %8.1f %9.3f %8.2f %7.2f %8.1f %8.1f %8.1f %6.2f %8.1f %6.2f %8.1f %8.1f\n",
              bench::ShapeName(shape), instances, f.elements, f.nodes, f.setupSeconds * 1e3,
              f.runSeconds * 1e3 / steps, f.runSeconds * 1e6 / steps / static_cast<double>(f.elements),
              static_cast<double>(f.iterations) / steps, static_cast<double>(f.pluginCalls) / steps / static_cast<double>(f.pluginElements),
              pluginNs, hostNs, hostNs / pluginNs, factorNs, (hostNs - factorNs) / pluginNs,
              f.last.privateBytes / 1048576.0, (f.last.privateBytes - f.early.privateBytes) / 1024.0);
  std::fflush(stdout);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  InstallCrashExit();
  std::vector<int> sizes{10, 100, 1000, 10000};
  int steps = 1000;
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--quick") == 0) sizes = {10, 100}, steps = 100;
    if (std::wcscmp(argv[i], L"--size") == 0 && i + 1 < argc) sizes = {std::max(1, _wtoi(argv[++i]))};
    if (std::wcscmp(argv[i], L"--steps") == 0 && i + 1 < argc) steps = std::max(1, _wtoi(argv[++i]));
  }
  kovhost::HostSession session;
  if (!session.Bind(kEnglish)) return 7;
  std::printf("kovhost net's engine, %d steps after t = 0 per circuit; times from one run each\n", steps);
  std::printf("%-6s %6s %6s %6s %8s %9s %8s %7s %8s %8s %8s %6s %8s %6s %8s %8s\n", "shape", "inst", "elems",
              "nodes", "setup", "ms/step", "us/st/el", "iter/st", "calls/el", "plug ns", "host ns", "h/p", "LU ns",
              "own/p", "mem MB", "grew KB");
  std::printf("%-6s %6s %6s %6s %8s %9s %8s %7s %8s %8s %8s %6s %8s %6s %8s %8s\n", "", "", "", "", "(ms)", "", "",
              "", "per st", "el.iter", "el.iter", "", "el.iter", "", "", "10->end");
  int ran = 0, circuits = 0;
  for (bench::Shape shape : {bench::Shape::Ladder, bench::Shape::Grid})
    for (int n : sizes) ran += Print(shape, n, Measure(session.Plugin(), shape, n, steps)), ++circuits;
  std::printf("%d of %d circuits ran\n", ran, circuits);
  return ran == circuits ? 0 : 1;
}
