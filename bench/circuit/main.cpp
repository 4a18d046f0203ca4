// The circuit benchmark: the engine of kovhost net (circuit/) through the real plug-in.
//
// Without a netlist: ladders and grids of 10 to 10,000 plug-in instances of mixed kinds, 1000
// fixed steps each. For each: the time per step, Newton iterations per step, the host's own
// time per element and iteration beside the time of the plug-in calls it makes (the calls
// counted in the run and each call's cost measured apart after it: timing every call under
// Wine costs more than the calls themselves), and of the host's time the factorisations apart
// from the engine's own work; the process's committed memory per instance (from before the
// circuit was built to its last step) and how much it grew from step 10 to the last step.
//
// With --netlist FILE (or --mixed N, the mixed ladder of N instances), one circuit: its
// figures on one line of NAME=VALUE (the side-by-side run with ngspice, side_by_side.py,
// reads them) and, with --csv FILE, its probes at every point.
//
// Usage: kovrim_circuit_bench [--quick] [--size N] [--steps N]   (--quick: 10 and 100
// instances, 100 steps, as the test command runs it, for its summary line only; --size: one
// size of circuit only)
//        kovrim_circuit_bench (--netlist FILE | --mixed N) [--steps N] [--csv FILE]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/circuit/bench_circuits.h"
#include "circuit/analysis.h"
#include "circuit/host_instances.h"
#include "circuit/netlist.h"
#include "circuit/probes.h"
#include "kovhost/host_session.h"
#include "refhost/crash_exit.h"
#include "text/utf8.h"

namespace {

constexpr uint16_t kEnglish = 9;
// The measurement of a call's cost repeats the calls for at least this long.
constexpr double kCostSeconds = 0.05;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The process's commit charge (Wine leaves PrivateUsage at 0; this is what the process holds).
double CommittedBytes() {
  PROCESS_MEMORY_COUNTERS_EX m{};
  m.cb = sizeof m;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof m);
  return static_cast<double>(m.PagefileUsage);
}

// One plug-in call's cost as the engine makes it (the host's side of the call included),
// measured after the run on the run's own elements: CalOpera on every plug-in element at its
// last voltage (each a call: the answers the host keeps are forgotten before each round, a
// loop over the elements counted in the cost) and mode 5 on all of them, each repeated for
// kCostSeconds.
struct CallCost {
  double calOpera = 0, mode5 = 0;  // s per call
};

CallCost MeasureCallCost(circuit::HostCircuit& host, const circuit::Circuit& c, const circuit::MnaSolver& solver,
                         double time, double dt) {
  std::vector<int> slots, branches;
  std::vector<double> voltages, currents;
  for (size_t b = 0; b < c.branches.size(); ++b)
    if (c.branches[b].type == circuit::Branch::Type::Plugin) {
      branches.push_back(static_cast<int>(b));
      slots.push_back(c.branches[b].slot);
      voltages.push_back(solver.BranchVoltage(static_cast<int>(b)));
    }
  CallCost cost;
  if (slots.empty()) return cost;
  const auto rounds = [&](auto&& round) {
    long calls = 0;
    const double start = Now();
    double spent = 0;
    do {
      round();
      calls += static_cast<long>(slots.size());
      spent = Now() - start;
    } while (spent < kCostSeconds);
    return spent / static_cast<double>(calls);
  };
  volatile double sink = 0;
  cost.calOpera = rounds([&] {
    host.ForgetAnswers();  // every one a call, as the counted ones were
    for (size_t k = 0; k < slots.size(); ++k) sink = sink + host.Resistance(slots[k], voltages[k], time);
  });
  std::vector<circuit::PluginMessage> messages;
  cost.mode5 = rounds([&] {
    messages.clear();
    host.Commit(slots, voltages, time, dt, currents, messages);
  });
  return cost;
}

struct Figures {
  bool ok = false;
  std::string why;
  size_t nodes = 0, elements = 0, pluginElements = 0, instances = 0;
  double setupSeconds = 0, runSeconds = 0, factorSeconds = 0;
  long steps = 0, accepted = 0, rejected = 0, iterations = 0, calOpera = 0, mode5 = 0;
  CallCost cost;
  double before = 0, read = 0, built = 0, early = 0, last = 0;  // committed bytes before reading, after reading
                                                                // and building, at step 10, at the end
  std::vector<std::string> headings;
  std::vector<std::vector<double>> rows;  // the probes at every point (x first)
  double PluginSeconds() const { return calOpera * cost.calOpera + mode5 * cost.mode5; }
};

Figures Measure(const refhost::Plugin& plugin, const std::string& netlist, bool keepRows) {
  Figures f;
  f.before = CommittedBytes();
  const double start = Now();
  const circuit::ReadResult read = circuit::ReadNetlist(netlist);
  if (!read.ok) {
    f.why = "netlist: " + read.error.what;
    return f;
  }
  f.read = CommittedBytes();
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
  f.built = CommittedBytes();
  f.nodes = c.nodes.size() - 1;
  f.elements = c.branches.size();
  f.instances = c.instances.size();
  for (const circuit::Branch& b : c.branches) f.pluginElements += b.type == circuit::Branch::Type::Plugin;
  for (const circuit::Column& col : columns) f.headings.push_back(col.heading);
  const double run = Now();
  circuit::Runner runner(c, read.netlist, columns, host, 100);
  circuit::RunRow row;
  std::vector<circuit::RunMessage> messages;
  double lastX = 0;
  while (runner.Next(row, messages)) {
    f.iterations += row.iterations;
    lastX = row.x;
    if (row.index == 10) f.early = CommittedBytes();
    if (keepRows) {
      f.rows.push_back({row.x});
      f.rows.back().insert(f.rows.back().end(), row.values.begin(), row.values.end());
    }
    messages.clear();
  }
  const circuit::RunEnd& end = runner.End();
  f.runSeconds = Now() - run;
  f.factorSeconds = runner.Solver().FactorSeconds();
  f.last = CommittedBytes();
  if (!end.completed) {
    f.why = "no solution at point " + std::to_string(end.failedIndex) + ": " + end.failure.what;
    return f;
  }
  f.steps = end.points;
  f.accepted = end.accepted, f.rejected = end.rejected;
  f.calOpera = host.Calls().calOpera;
  f.mode5 = host.Calls().mode5;
  f.cost = MeasureCallCost(host, c, runner.Solver(), lastX, read.netlist.analysis.dt);
  f.ok = true;
  return f;
}

// Prints the circuit's row of the table; false when it did not run to its end.
bool Print(bench::Shape shape, int instances, const Figures& f) {
  if (!f.ok) {
    std::printf("%-6s %6d  failed: %s\n", bench::ShapeName(shape), instances, f.why.c_str());
    return false;
  }
  const double steps = static_cast<double>(f.steps);
  const double perElementIteration = static_cast<double>(f.elements) * static_cast<double>(f.iterations);
  const double pluginSeconds = f.PluginSeconds();
  const double hostNs = (f.runSeconds - pluginSeconds) * 1e9 / perElementIteration;
  const double pluginNs = pluginSeconds * 1e9 / perElementIteration;
  const double factorNs = f.factorSeconds * 1e9 / perElementIteration;
  std::printf("%-6s %6d %6zu %6zu %8.1f %9.3f %8.2f %7.2f %8.1f %8.1f %8.1f %6.2f %8.1f %6.2f %8.1f %8.2f %8.1f\n",
              bench::ShapeName(shape), instances, f.elements, f.nodes, f.setupSeconds * 1e3,
              f.runSeconds * 1e3 / steps, f.runSeconds * 1e6 / steps / static_cast<double>(f.elements),
              static_cast<double>(f.iterations) / steps,
              static_cast<double>(f.calOpera + f.mode5) / steps / static_cast<double>(f.pluginElements), pluginNs,
              hostNs, hostNs / pluginNs, factorNs, (hostNs - factorNs) / pluginNs, f.last / 1048576.0,
              (f.last - f.before) / 1024.0 / static_cast<double>(f.instances), (f.last - f.early) / 1024.0);
  std::fflush(stdout);
  return true;
}

// One circuit's figures as NAME=VALUE, and its rows into `csv`.
int PrintOne(const Figures& f, const std::string& csv) {
  if (!f.ok) {
    std::printf("failed: %s\n", f.why.c_str());
    return 1;
  }
  std::printf("figures elements=%zu plugin=%zu instances=%zu nodes=%zu steps=%ld accepted=%ld rejected=%ld run_s=%.6f "
              "factor_s=%.6f iterations=%ld calopera=%ld mode5=%ld calopera_s=%.4e mode5_s=%.4e committed_mb=%.2f "
              "per_instance_kb=%.3f read_kb=%.3f built_kb=%.3f grew_kb=%.1f\n",
              f.elements, f.pluginElements, f.instances, f.nodes, f.steps, f.accepted, f.rejected, f.runSeconds,
              f.factorSeconds, f.iterations,
              f.calOpera, f.mode5, f.cost.calOpera, f.cost.mode5, f.last / 1048576.0,
              f.instances ? (f.last - f.before) / 1024.0 / static_cast<double>(f.instances) : 0.0,
              f.instances ? (f.read - f.before) / 1024.0 / static_cast<double>(f.instances) : 0.0,
              f.instances ? (f.built - f.read) / 1024.0 / static_cast<double>(f.instances) : 0.0,
              (f.last - f.early) / 1024.0);
  if (!csv.empty()) {
    std::ofstream out(csv, std::ios::binary);
    out << "x";
    for (const std::string& h : f.headings) out << "," << h;
    out << "\n";
    out.precision(17);
    for (const std::vector<double>& r : f.rows) {
      for (size_t k = 0; k < r.size(); ++k) out << (k ? "," : "") << r[k];
      out << "\n";
    }
    if (!out) {
      std::printf("failed: cannot write %s\n", csv.c_str());
      return 1;
    }
  }
  return 0;
}

std::string Narrow(const wchar_t* w) {
  std::u16string s;
  for (; *w; ++w) s += static_cast<char16_t>(*w);
  return text::ToUtf8(s);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  InstallCrashExit();
  std::vector<int> sizes{10, 100, 1000, 10000};
  int steps = 1000, mixed = 0;
  std::string netlistPath, csvPath;
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--quick") == 0) sizes = {10, 100}, steps = 100;
    if (std::wcscmp(argv[i], L"--size") == 0 && i + 1 < argc) sizes = {std::max(1, _wtoi(argv[++i]))};
    if (std::wcscmp(argv[i], L"--steps") == 0 && i + 1 < argc) steps = std::max(1, _wtoi(argv[++i]));
    if (std::wcscmp(argv[i], L"--mixed") == 0 && i + 1 < argc) mixed = std::max(1, _wtoi(argv[++i]));
    if (std::wcscmp(argv[i], L"--netlist") == 0 && i + 1 < argc) netlistPath = Narrow(argv[++i]);
    if (std::wcscmp(argv[i], L"--csv") == 0 && i + 1 < argc) csvPath = Narrow(argv[++i]);
  }
  kovhost::HostSession session;
  if (!session.Bind(kEnglish)) return 7;
  if (mixed > 0) return PrintOne(Measure(session.Plugin(), bench::BenchNetlist(bench::Shape::Ladder, mixed, steps), !csvPath.empty()), csvPath);
  if (!netlistPath.empty()) {
    std::ifstream in(netlistPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
      std::printf("failed: cannot read %s\n", netlistPath.c_str());
      return 1;
    }
    return PrintOne(Measure(session.Plugin(), text.str(), !csvPath.empty()), csvPath);
  }
  std::printf("kovhost net's engine, %d steps after t = 0 per circuit; times from one run each; the plug-in's\n"
              "share is its calls counted in the run times each call's cost measured apart after it\n", steps);
  std::printf("%-6s %6s %6s %6s %8s %9s %8s %7s %8s %8s %8s %6s %8s %6s %8s %8s %8s\n", "shape", "inst", "elems",
              "nodes", "setup", "ms/step", "us/st/el", "iter/st", "calls/el", "plug ns", "host ns", "h/p", "LU ns",
              "own/p", "mem MB", "KB/inst", "grew KB");
  std::printf("%-6s %6s %6s %6s %8s %9s %8s %7s %8s %8s %8s %6s %8s %6s %8s %8s %8s\n", "", "", "", "", "(ms)", "", "",
              "", "per st", "el.iter", "el.iter", "", "el.iter", "", "", "", "10->end");
  int ran = 0, circuits = 0;
  for (bench::Shape shape : {bench::Shape::Ladder, bench::Shape::Grid})
    for (int n : sizes) ran += Print(shape, n, Measure(session.Plugin(), bench::BenchNetlist(shape, n, steps), false)), ++circuits;
  std::printf("%d of %d circuits ran\n", ran, circuits);
  return ran == circuits ? 0 : 1;
}
