// The plug-in's instances made in the host's order, with the real Kovrim.dll: one element
// array for the circuit, the slot and the element counter running across the instances,
// CompoIndex naming each instance's Temps entry, the chains' elements between the nodes their
// records name; then a run with an answer computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "circuit/analysis.h"
#include "circuit/host_instances.h"
#include "refhost/host_window.h"

namespace circuit {
namespace {

struct Bench {
  refhost::Plugin plugin;
  refhost::HostWindow window;
  Bench() { plugin.Bind(window.Handle(), 9); }
};

Netlist Read(const char* text) {
  const ReadResult r = ReadNetlist(text);
  EXPECT_TRUE(r.ok) << r.error.what;
  return r.netlist;
}

TEST(HostInstances, SlotsCountersAndNodesAcrossInstances) {
  Bench b;
  const Netlist n = Read(
      "t\nV1 in 0 10\n"
      "XA in m kovrim kind=standard values=\"1k;0;;0;0;0;0;\"\n"
      "XP in w 0 p q r kovrim kind=potentiometer values=\"10k;0;;25;false;\"\n"
      "XT m 0 kovrim kind=thermistor values=\"1k;0;;2900;10;\" temp=40\n"
      "XV w 0 0 kovrim kind=variable values=\"2k;0;;50;false;\"\n"
      "R1 p 0 1k\nR2 q 0 1k\nR3 r 0 1k\n.op\n");
  HostCircuit host(b.plugin, 9);
  Circuit c;
  BuildFault fault;
  ASSERT_TRUE(host.Build(n, c, fault)) << fault.d.what;
  const auto& setups = host.Instances();
  ASSERT_EQ(setups.size(), 4u);
  const size_t elementCounts[] = {1, 4, 1, 2};
  uint16_t slot = 0, number = 0;
  for (size_t i = 0; i < setups.size(); ++i) {
    EXPECT_EQ(setups[i].firstSlot, slot) << i;
    ASSERT_EQ(setups[i].elements.size(), elementCounts[i]) << i;
    for (const TElemRec& e : setups[i].elements) {
      EXPECT_EQ(e.CompoIndex, static_cast<int32_t>(i));
      EXPECT_EQ(e.ElemNumber, ++number);
    }
    slot = static_cast<uint16_t>(slot + elementCounts[i]);
  }
  EXPECT_DOUBLE_EQ(host.Temperature(2), 40);  // Temps by CompoIndex: XT's temp=
  EXPECT_DOUBLE_EQ(host.Temperature(0), 25);
  // The potentiometer's chains: point 0 (in) to the wiper at point 1 (w), on to point 2 (0);
  // points 3-4-5 (p, q, r) the second gang. The variable resistor: point 1 (0) to its wiper
  // at point 0 (w), on to point 2, which is ground here too.
  const auto ends = [&](const char* name) {
    const Branch& br = c.branches[static_cast<size_t>(c.FindBranch(name))];
    return c.nodes[static_cast<size_t>(br.from)] + "-" + c.nodes[static_cast<size_t>(br.to)];
  };
  EXPECT_EQ(ends("xp.1"), "in-w");
  EXPECT_EQ(ends("xp.2"), "w-0");
  EXPECT_EQ(ends("xp.3"), "p-q");
  EXPECT_EQ(ends("xp.4"), "q-r");
  EXPECT_EQ(ends("xv.1"), "0-w");
  EXPECT_EQ(ends("xv.2"), "w-0");
  EXPECT_DOUBLE_EQ(c.branches[static_cast<size_t>(c.FindBranch("xp.1"))].value, 2500);  // 25 % of 10k
  EXPECT_DOUBLE_EQ(c.branches[static_cast<size_t>(c.FindBranch("xp.2"))].value, 7500);
}

// A circuit built and its probes resolved, ready for a Runner.
struct Built {
  Netlist netlist;
  Circuit circuit;
  std::vector<Column> columns;
};
Built BuildRun(HostCircuit& host, const char* text) {
  Built b;
  b.netlist = Read(text);
  BuildFault fault;
  EXPECT_TRUE(host.Build(b.netlist, b.circuit, fault)) << fault.d.what;
  Diagnostic d;
  EXPECT_TRUE(ResolveProbes(b.circuit, b.netlist.probes, false, b.columns, d)) << d.what;
  return b;
}

// The rows of a run, and how it ended.
RunEnd RunRows(const Built& b, HostCircuit& host, std::vector<RunRow>& rows) {
  return RunAll(b.circuit, b.netlist, b.columns, host, 100,
                [&](const RunRow& r, const std::vector<RunMessage>&) { rows.push_back(r); });
}

TEST(HostInstances, DividerThroughThePlugin) {
  Bench b;
  HostCircuit host(b.plugin, 9);
  const Built run = BuildRun(host,
                             "t\nV1 in 0 12\nX1 in out kovrim kind=0 values=\"1k;0;;0;0;0;0;\"\n"
                             "X2 out 0 kovrim kind=varistor values=\"1e-4;0;5;\"\n.probe v(out) i(x1) i(x2)\n.op\n");
  ASSERT_FALSE(HasFailure());
  std::vector<RunRow> rows;
  const RunEnd end = RunRows(run, host, rows);
  ASSERT_TRUE(end.completed) << end.failure.what;
  // (12 - v)/1000 = 1e-4 v^5 by bisection
  long double lo = 0, hi = 12;
  for (int i = 0; i < 200; ++i) {
    const long double mid = (lo + hi) / 2;
    ((12 - mid) / 1000 > 1e-4L * mid * mid * mid * mid * mid ? lo : hi) = mid;
  }
  EXPECT_NEAR(rows[0].values[0], static_cast<double>(lo), 1e-11);
  EXPECT_NEAR(rows[0].values[1], rows[0].values[2], 1e-12 * rows[0].values[1]);  // mode 5's currents agree
  EXPECT_EQ(host.Calls().mode5, 2);
}

// Every accepted point of a run, and its rows' messages.
struct Accepted {
  std::vector<RunPoint> points;
  std::vector<RunMessage> messages;
  RunEnd end;
};
Accepted RunPoints(const Built& b, HostCircuit& host) {
  Accepted run;
  run.end = RunAll(
      b.circuit, b.netlist, b.columns, host, 100,
      [&](const RunRow&, const std::vector<RunMessage>& m) { run.messages.insert(run.messages.end(), m.begin(), m.end()); },
      [&](const RunPoint& p) { run.points.push_back(p); });
  return run;
}

// A Newton-cooled resistor heated by a pulse through an RC load, beside a time-variable
// resistor: the controlled step lands on the end of its ramp (ts = 7 ms, read from its
// record), no accepted step moves the temperature by more than tempstep, and the
// temperatures are those the same steps give when replayed into mode 5 alone: the plug-in
// saw the accepted steps and nothing else.
TEST(ControlledTransient, HeatingReplaysAndStaysWithinItsBound) {
  Bench bench;
  const char* text =
      "t\nV1 in 0 PULSE(0 30 1m 10u 10u 30m 100m)\nX1 in a kovrim kind=standard values=\"100;0;;3900;2;0.05;0.01;\"\n"
      "C1 a 0 10u\nR2 a 0 100\nX3 a 0 kovrim kind=time values=\"220;0;;0;0;0;0;7m;false;\"\n"
      ".options tempstep=0.5\n.tran 1m 40m\n.probe v(in,a) v(a) t(x1)\n";
  HostCircuit host(bench.plugin, 9);
  const Built b = BuildRun(host, text);
  ASSERT_FALSE(HasFailure());
  const Accepted run = RunPoints(b, host);
  ASSERT_TRUE(run.end.completed) << run.end.failure.what;
  const double rampEnd = host.RampEnd(b.circuit.branches[static_cast<size_t>(b.circuit.FindBranch("x3"))].slot);
  EXPECT_GT(rampEnd, 6.9e-3);
  EXPECT_TRUE(std::any_of(run.points.begin(), run.points.end(), [&](const RunPoint& p) { return p.time == rampEnd; }));
  const double floor = 1e-2 * 40e-3 / 50;  // the heating never cuts the step below tmax/100
  double rise = 0;
  for (size_t k = 1; k < run.points.size(); ++k) {
    const double moved = std::fabs(run.points[k].values[2] - run.points[k - 1].values[2]);
    if (run.points[k].step > floor) {
      EXPECT_LE(moved, 0.5 + 1e-9) << "at " << run.points[k].time;
    }
    rise = std::max(rise, run.points[k].values[2] - 25);
  }
  EXPECT_GT(rise, 5) << "the bound is reached";

  HostCircuit replay(bench.plugin, 9);
  const Built again = BuildRun(replay, text);
  ASSERT_FALSE(HasFailure());
  const int x1 = again.circuit.branches[static_cast<size_t>(again.circuit.FindBranch("x1"))].slot;
  const int x3 = again.circuit.branches[static_cast<size_t>(again.circuit.FindBranch("x3"))].slot;
  std::vector<double> currents;
  std::vector<PluginMessage> messages;
  for (size_t k = 0; k < run.points.size(); ++k) {
    const RunPoint& p = run.points[k];
    replay.Commit({x1, x3}, {p.values[0], p.values[1]}, p.time, p.step, currents, messages);
    if (k == 0) replay.SetTemperatures({25.0L, 25.0L});  // the operating point is isothermal
    ASSERT_EQ(static_cast<double>(replay.Temperature(0)), p.values[2]) << k;  // a point shows what mode 5 heated it to
  }
}

// Three resistors of 100 ohm in series on a ramp of 6 V/s: 0.25 W, 0.5 W and 1 W are passed
// at 2.5 s, sqrt(0.5 * 900) / 6 s and 5 s. The first point above each rating, which brings
// its first destruction message, comes within a thousandth of tmax after the crossing.
TEST(ControlledTransient, RatingsCrossedAreFoundWithinAStep) {
  Bench bench;
  HostCircuit host(bench.plugin, 9);
  const Built b = BuildRun(host,
                           "t\nV1 in 0 PWL(0 0 10 60)\nXA in a kovrim kind=standard values=\"100;0.25;;0;0;0;0;\"\n"
                           "XB a b kovrim kind=standard values=\"100;0.5;;0;0;0;0;\"\n"
                           "XC b 0 kovrim kind=standard values=\"100;1;;0;0;0;0;\"\n.tran 0.5 6\n.probe v(in)\n");
  ASSERT_FALSE(HasFailure());
  const Accepted run = RunPoints(b, host);
  ASSERT_TRUE(run.end.completed) << run.end.failure.what;
  const double tmax = 6.0 / 50;
  for (const auto& [name, crossing] : {std::pair{"xa", 2.5}, {"xb", std::sqrt(0.5 * 900) / 6}, {"xc", 5.0}}) {
    const auto first = std::find_if(run.messages.begin(), run.messages.end(), [&](const RunMessage& m) { return m.instance == name; });
    ASSERT_NE(first, run.messages.end()) << name;
    EXPECT_GT(first->x, crossing) << name;
    EXPECT_LE(first->x, crossing + 1e-3 * tmax) << name;
  }
}

// CalOpera is asked again only where its answer can change: a resistor without heating keeps
// its temperature (one call for the run), a resistor variable in time is asked at each point,
// a heated one whenever its temperature moved; mode 5 commits every element at every point.
// (Each answer is the same as a call's: the run against ngspice holds them.)
TEST(HostInstances, CalOperaAskedAgainOnlyWhereItsAnswerCanChange) {
  Bench b;
  const struct {
    const char* element;
    long calOpera;
  } cases[] = {
      {"kind=standard values=\"1k;0;;0;0;0;0;\"", 1},
      {"kind=time values=\"1k;0;;0;0;0;0;1;false;\"", 11},
      // At t = 0 the sine gives no power: the temperature holds into the first step.
      {"kind=thermistor values=\"1k;0;;1500;40;\"", 10},
  };
  for (const auto& c : cases) {
    HostCircuit host(b.plugin, 9);
    const Built run = BuildRun(host, (std::string("t\nV1 in 0 SIN(0 12 50 0 0)\nX1 in out kovrim ") + c.element +
                                      "\nR1 out 0 1k\n.probe v(out)\n.tran 1m 10m fixed\n").c_str());
    ASSERT_FALSE(HasFailure());
    const RunEnd end =
        RunAll(run.circuit, run.netlist, run.columns, host, 100, [](const RunRow&, const std::vector<RunMessage>&) {});
    ASSERT_TRUE(end.completed) << end.failure.what;
    EXPECT_EQ(host.Calls().calOpera, c.calOpera) << c.element;
    EXPECT_EQ(host.Calls().mode5, 11) << c.element;
  }
}

// A current into a steep varistor, through the plug-in's own law in extended precision: from
// 1 uA to 10 kA and n from 2 to 50, the answer is the law's inverse (I/K)^(1/n).
TEST(HostInstances, CurrentsIntoAVaristorThroughThePlugin) {
  Bench b;
  for (const int n : {2, 30, 50})
    for (const double current : {1e-6, 1e-3, 1.0, 1e2, 1e4}) {
      char text[200];
      std::snprintf(text, sizeof text, "t\nI1 0 a %.17g\nX1 a 0 kovrim kind=varistor values=\"1e-4;0;%d;\"\n.probe v(a)\n.op\n",
                    current, n);
      HostCircuit host(b.plugin, 9);
      const Built run = BuildRun(host, text);
      ASSERT_FALSE(HasFailure());
      std::vector<RunRow> rows;
      const RunEnd end = RunRows(run, host, rows);
      ASSERT_TRUE(end.completed) << current << " A, n " << n << ": " << end.failure.what;
      const double expected = static_cast<double>(std::pow(static_cast<long double>(current) / 1e-4L, 1.0L / n));
      EXPECT_NEAR(rows[0].values[0], expected, 1e-11 * expected) << current << " A, n " << n;
    }
}

// A chain element is the host's own: CalCompo mode 5 on it returns 1 (error 11) and raises
// nothing, so the refusal names the result and no exception.
TEST(HostInstances, AnErrorResultOfCalCompoIsARefusalWithoutException) {
  Bench b;
  const Netlist n = Read("t\nV1 in 0 10\nXV in 0 0 kovrim kind=variable values=\"2k;0;;50;false;\"\n.op\n");
  HostCircuit host(b.plugin, 9);
  Circuit c;
  BuildFault fault;
  ASSERT_TRUE(host.Build(n, c, fault)) << fault.d.what;
  ASSERT_EQ(host.Instances()[0].elements[0].ElemKind, KOVRIM_ELEM_CHAIN);
  std::vector<double> currents;
  std::vector<PluginMessage> messages;
  try {
    host.Commit({0}, {1.0}, 0, 0.1, currents, messages);
    ADD_FAILURE() << "mode 5 on a chain element returned 0";
  } catch (const PluginRefusal& r) {
    EXPECT_EQ(r.code, 0u);
    EXPECT_STREQ(r.what(), "Kovrim.dll refused CalCompo (result 1) for 'xv'");
  }
}

TEST(HostInstances, WrongNodeCountIsPlacedAtTheKind) {
  Bench b;
  const Netlist n = Read("t\nV1 a 0 1\nX1 a 0 b kovrim kind=potentiometer\n.op\n");
  HostCircuit host(b.plugin, 9);
  Circuit c;
  BuildFault fault;
  ASSERT_FALSE(host.Build(n, c, fault));
  EXPECT_EQ(fault.kind, BuildFault::Kind::Netlist);
  EXPECT_EQ(fault.d.at.line, 3);
  EXPECT_EQ(fault.d.at.column, 22);
  EXPECT_NE(fault.d.what.find("kind 2 (potentiometer) needs 6 nodes, 'x1' has 3"), std::string::npos) << fault.d.what;
}

// A typed field CtlValCompo replaces by its default is a fault placed at the field, for every
// front end of the engine, unless mending is asked for; the same value in the plug-in's own
// notation (4k7 as 4.7k, 0.25 as 250m, 1.0k as the default 1k) is none.
TEST(HostInstances, AFieldThePluginWouldReplaceIsAFaultUnlessMended) {
  Bench b;
  // A long field is quoted cut at 60 characters, as the reader quotes a long token (an emoji is
  // two UTF-16 units).
  std::string emoji, cutEmoji;
  for (int i = 0; i < 70; ++i) emoji += "\xf0\x9f\x98\x80";
  const std::string longField = "1k;" + emoji + ";";
  const std::string longWhat = "value 1 (Power) of 'x1', \"" + emoji.substr(0, 60 * 4) + "...\", is no number";
  const struct {
    const char* values;
    int column;  // 0: no fault
    const char* what;
  } cases[] = {
      {"4k7;250m;", 0, ""},
      {"1.0k;0.25;E12;", 0, ""},
      {"1k;-1;", 40, "value 1 (Power) of 'x1', \"-1\", reads as -1 in the plug-in's notation"},
      {"1k;1W;", 40, "value 1 (Power) of 'x1', \"1W\", is no number in the plug-in's notation"},
      {longField.c_str(), 40, longWhat.c_str()},
      {"1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;", 77, "'x1' has 21 values (expected at most 20 fields)"},
  };
  for (const auto& c : cases) {
    const Netlist n = Read((std::string("t\nV1 a 0 1\nX1 a 0 kovrim kind=standard values=\"") + c.values + "\"\n.op\n").c_str());
    for (const bool mend : {false, true}) {
      HostCircuit host(b.plugin, 9);
      host.SetMendValues(mend);
      Circuit circuit;
      BuildFault fault;
      const bool built = host.Build(n, circuit, fault);
      const bool faulty = c.column && (!mend || std::string(c.what).find("21 values") != std::string::npos);
      EXPECT_EQ(built, !faulty) << c.values << (mend ? " mended" : "") << ": " << fault.d.what;
      if (!faulty) continue;
      EXPECT_EQ(fault.kind, BuildFault::Kind::Netlist) << c.values;
      EXPECT_EQ(fault.d.at.line, 3) << c.values;
      EXPECT_EQ(fault.d.at.column, c.column) << c.values;
      EXPECT_NE(fault.d.what.find(c.what), std::string::npos) << fault.d.what;
    }
  }
}

}  // namespace
}  // namespace circuit
