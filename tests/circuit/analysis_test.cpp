// The engine on small circuits with answers computed here: dividers, a steep varistor, RC and
// RL steps by both integrations, Kirchhoff's current law at every node, the topology faults
// and the temperatures of .op against .tran. A stand-in gives the plug-in's laws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "circuit/analysis.h"
#include "circuit/netlist.h"

namespace circuit {
namespace {

// The plug-in's laws as its documentation states them: a resistance that holds within a
// point (kinds 0, 3, 5) or a varistor's I = K V^n; the thermistor's heating T = Ta + P Rth.
class StandIn : public PluginSide {
 public:
  struct Law {
    double r = 1e3;  // ohm, when k is 0
    double k = 0, n = 1;
    double rth = 0;  // °C/W: the heating at each committed point
    int instance = 0;
  };
  std::map<int, Law> laws;
  std::vector<long double> temps = std::vector<long double>(8, 25.0L);
  long commits = 0;
  std::map<int, std::vector<std::pair<double, double>>> mode5;  // per slot: SimTime and TimeStep of each call
  // The first `failures` CalOpera calls at a time after this give NaN: those attempts' Newton fails.
  double failAfter = INFINITY, failedAt = NAN;
  int failures = 1;

  double Resistance(int slot, double v, double time) override {
    if (time > failAfter && failures > 0) {
      failedAt = time, --failures;
      return NAN;
    }
    const Law& l = laws.at(slot);
    return l.k == 0 ? l.r : v / (l.k * std::pow(v, l.n));
  }
  bool VoltageDependent(int slot) const override { return laws.at(slot).k != 0; }
  void Commit(const std::vector<int>& slots, const std::vector<double>& v, double time, double dt,
              std::vector<double>& currents, std::vector<PluginMessage>&) override {
    ++commits;
    currents.clear();
    for (size_t i = 0; i < slots.size(); ++i) {
      mode5[slots[i]].emplace_back(time, dt);
      const Law& l = laws.at(slots[i]);
      const double current = l.k == 0 ? v[i] / l.r : l.k * std::pow(v[i], l.n);  // mode 5 has no 0/0
      currents.push_back(current);
      if (l.rth) temps[static_cast<size_t>(l.instance)] = 25 + std::fabs(v[i] * current) * l.rth;
    }
  }
  double Temperature(int instance) const override { return static_cast<double>(temps[static_cast<size_t>(instance)]); }
  std::vector<long double> Temperatures() const override { return temps; }
  void SetTemperatures(const std::vector<long double>& t) override { temps = t; }
};

// The netlist's elements with each X line as one plug-in element in slot 0, 1, ... between
// its two nodes: what the host side builds from InitParCompo's records.
Circuit Build(const Netlist& n) {
  Circuit c;
  int slot = 0;
  for (const NetElement& e : n.elements) {
    if (e.type != NetElement::Type::Instance) {
      AddPlainElement(c, e);
      continue;
    }
    Branch b;
    b.type = Branch::Type::Plugin;
    b.name = e.name;
    b.from = c.Node(e.nodes[0]);
    b.to = c.Node(e.nodes[1]);
    b.slot = slot++;
    b.instance = static_cast<int>(c.instances.size());
    c.instances.push_back({e.name, e.kind, {static_cast<int>(c.branches.size())}, e.at});
    c.branches.push_back(b);
  }
  return c;
}

struct RunResult {
  Netlist netlist;
  Circuit circuit;
  std::vector<Column> columns;
  std::vector<RunRow> rows;
  RunEnd end;
};

// Reads and builds `text` and resolves its probes, ready for a Runner.
RunResult Prepare(const std::string& text, bool all = false) {
  RunResult r;
  const ReadResult read = ReadNetlist(text);
  EXPECT_TRUE(read.ok) << read.error.what;
  r.netlist = read.netlist;
  r.circuit = Build(r.netlist);
  Diagnostic fault;
  EXPECT_TRUE(ResolveProbes(r.circuit, r.netlist.probes, all, r.columns, fault)) << fault.what;
  return r;
}

// Reads, builds, checks and runs `text`, keeping every row.
RunResult RunText(const std::string& text, StandIn& plugin, bool all = false) {
  RunResult r = Prepare(text, all);
  Diagnostic fault;
  EXPECT_TRUE(CheckTopology(r.circuit, fault)) << fault.what;
  r.end = RunAll(r.circuit, r.netlist, r.columns, plugin, 100,
                 [&](const RunRow& row, const std::vector<RunMessage>&) { r.rows.push_back(row); });
  return r;
}

TEST(Analysis, DividerOfPluginElements) {
  StandIn p;
  p.laws[0].r = 1e3, p.laws[1].r = 3e3;
  const RunResult r = RunText("t\nV1 in 0 10\nX1 in out kovrim kind=0\nX2 out 0 kovrim kind=0\n.probe v(out) i(x1) i(v1) p(x2) r(x2)\n.op\n", p);
  ASSERT_TRUE(r.end.completed);
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_NEAR(r.rows[0].values[0], 7.5, 1e-12);
  EXPECT_NEAR(r.rows[0].values[1], 2.5e-3, 1e-15);
  EXPECT_NEAR(r.rows[0].values[2], -2.5e-3, 1e-15);  // from + through the source to -
  EXPECT_NEAR(r.rows[0].values[3], 7.5 * 2.5e-3, 1e-15);
  EXPECT_NEAR(r.rows[0].values[4], 3e3, 1e-9);
  EXPECT_EQ(p.commits, 1);
}

// A source between two nodes and an inductor at DC: rows with 0 on the diagonal, which the
// factorisation must take after their nodes.
TEST(Analysis, FloatingSourceAndInductorAtDc) {
  StandIn p;
  const RunResult r = RunText("t\nV1 a b 2\nR1 a 0 1k\nR2 b 0 3k\nL1 b c 1m\nR3 c 0 1k\n.probe v(a) v(b) v(c) i(l1)\n.op\n", p);
  ASSERT_TRUE(r.end.completed) << r.end.failure.what;
  const double i = 2.0 / 1750;  // through R1, then back through R2 || R3 = 750 ohm
  EXPECT_NEAR(r.rows[0].values[0], 1000 * i, 1e-14);
  EXPECT_NEAR(r.rows[0].values[1], -750 * i, 1e-14);
  EXPECT_NEAR(r.rows[0].values[2], -750 * i, 1e-14);
  EXPECT_NEAR(r.rows[0].values[3], -750 * i / 1000, 1e-16);  // from b through L1 to c: R3's current, c to 0
}

// (vs - v)/rs = k v^n by bisection in long double: the operating point the solver must find.
long double Bisect(long double vs, long double rs, long double k, long double n) {
  long double lo = 0, hi = vs;
  for (int i = 0; i < 200; ++i) {
    const long double mid = (lo + hi) / 2;
    ((vs - mid) / rs > k * std::pow(mid, n) ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

TEST(Analysis, SteepVaristorsBehindASourceResistance) {
  const struct {
    double vs, rs, k, n;
  } cases[] = {{10, 10, 1e-4, 5}, {1000, 50, 1e-120, 40}, {1000, 50, 1e-150, 50}, {2, 10, 1e-4, 30}, {0.5, 1, 1, 5}};
  for (const auto& c : cases) {
    StandIn p;
    p.laws[0].k = c.k, p.laws[0].n = c.n;
    char text[256];
    std::snprintf(text, sizeof text, "t\nV1 in 0 %.17g\nR1 in a %.17g\nX1 a 0 kovrim kind=4\n.probe v(a) i(x1) i(r1)\n.op\n", c.vs, c.rs);
    const RunResult r = RunText(text, p);
    ASSERT_TRUE(r.end.completed) << c.n << ": " << r.end.failure.what;
    const double expected = static_cast<double>(Bisect(c.vs, c.rs, c.k, c.n));
    EXPECT_NEAR(r.rows[0].values[0], expected, 1e-10 * expected) << c.vs << " " << c.n;
    EXPECT_NEAR(r.rows[0].values[1], r.rows[0].values[2], 1e-9 * std::fabs(r.rows[0].values[2]) + 1e-300) << c.n;
    EXPECT_LT(r.rows[0].iterations, 100) << c.n;
  }
}

// A current into a steep varistor, as varistors are rated: the law's own inverse is the
// answer, from 1 uA to 10 kA and n from 2 to 50; Newton finds it from 0 V, limited in the
// logarithm of the voltage (the chord from 0 alone would put it at 1e265 V).
TEST(Analysis, CurrentsIntoSteepVaristors) {
  for (double n : {2.0, 5.0, 12.0, 30.0, 50.0})
    for (double current = 1e-6; current <= 1e4 * 1.0001; current *= 10) {
      StandIn p;
      p.laws[0].k = 1e-4, p.laws[0].n = n;
      char text[160];
      std::snprintf(text, sizeof text, "t\nI1 0 a %.17g\nX1 a 0 kovrim kind=4\n.probe v(a)\n.op\n", current);
      const RunResult r = Prepare(text);
      MnaSolver solver(r.circuit, p);
      const PointOutcome o = solver.Solve(PointInput{}, 100);
      ASSERT_TRUE(o.Converged()) << current << " A, n " << n << ": " << o.what;
      const double expected = std::pow(current / 1e-4, 1 / n);
      EXPECT_NEAR(solver.NodeVoltage(r.circuit.FindNode("a")), expected, 1e-11 * expected) << current << " A, n " << n;
      EXPECT_EQ(o.fallback, PointOutcome::Fallback::None) << current << " A, n " << n;
      EXPECT_GT(o.limitedSteps, 0) << current << " A, n " << n;
      EXPECT_LE(o.iterations, 40) << current << " A, n " << n;
    }
}

// Chains of steep varistors (n = 50) that share one current, and varistors in parallel that
// share one voltage: on the way down from the first step each governs its node, so each is
// limited in the logarithm (those in parallel to one voltage), and Newton alone finds the point.
TEST(Analysis, ChainsOfSteepVaristorsConvergeByNewtonAlone) {
  const struct {
    const char* text;
    const char* feed;  // the element whose current the chain carries
  } cases[] = {
      {"t\nV1 in 0 1000\nR1 in a 50\nX1 a b kovrim kind=4\nX2 b 0 kovrim kind=4\n.op\n", "r1"},
      {"t\nI1 0 a 10\nX1 a b kovrim kind=4\nX2 b 0 kovrim kind=4\n.op\n", "i1"},
      {"t\nI1 0 a 10\nX1 a 0 kovrim kind=4\nX2 a b kovrim kind=4\nR2 b 0 1\n.op\n", "r2"},
      {"t\nV1 in 0 1000\nR1 in a 50\nX1 a 0 kovrim kind=4\nX2 a 0 kovrim kind=4\n.op\n", ""},
      {"t\nV1 in 0 1000\nR1 in a 50\nX1 a 0 kovrim kind=4\nX2 0 a kovrim kind=4\n.op\n", ""},
  };
  for (const auto& c : cases) {
    StandIn p;
    p.laws[0].k = 1e-4, p.laws[0].n = 50, p.laws[1].k = 1e-6, p.laws[1].n = 50;
    const RunResult r = Prepare(c.text);
    MnaSolver solver(r.circuit, p);
    const PointOutcome o = solver.Solve(PointInput{}, 100);
    ASSERT_TRUE(o.Converged()) << c.text << o.what;
    EXPECT_EQ(o.fallback, PointOutcome::Fallback::None) << c.text;
    EXPECT_LE(o.iterations, 20) << c.text;
    const double second = 1e-6 * std::pow(solver.BranchVoltage(r.circuit.FindBranch("x2")), 50);
    if (*c.feed) {
      const double fed = std::fabs(solver.BranchCurrent(r.circuit.FindBranch(c.feed)));
      EXPECT_NEAR(second, fed, 1e-9 * fed) << c.text;
    } else {  // in parallel: one voltage; x2 turned round, whose even law drives its current into a
      const double va = solver.NodeVoltage(r.circuit.FindNode("a"));
      const bool turned = r.circuit.branches[static_cast<size_t>(r.circuit.FindBranch("x2"))].from == 0;
      const double expected = static_cast<double>(Bisect(1000, 50, turned ? 1e-4 - 1e-6 : 1e-4 + 1e-6, 50));
      EXPECT_NEAR(va, expected, 1e-10 * expected) << c.text;
    }
  }
}

// An even power below zero: the current K v^n keeps its sign and grows as v falls, so behind
// a negative source the node equation (vs - v)/rs = K v^2 has two roots or none. Where it has
// them, the run finds the one nearer 0 V; where it has none, the load line shows it and says so.
TEST(Analysis, EvenPowerBelowZeroSolvesWhereItCan) {
  const struct {
    double vs;
    bool solvable;
  } cases[] = {{-2.4869, true}, {-1, true}, {-2.4999, true}, {-2.5001, false}, {-3, false}, {-1000, false}};
  for (const auto& c : cases) {
    StandIn p;
    p.laws[0].k = 1e-3, p.laws[0].n = 2;
    char text[200];
    std::snprintf(text, sizeof text, "t\nV1 in 0 %.17g\nR1 in a 100\nX1 a 0 kovrim kind=4\n.probe v(a)\n.op\n", c.vs);
    const RunResult r = Prepare(text);
    MnaSolver solver(r.circuit, p);
    const PointOutcome o = solver.Solve(PointInput{}, 100);
    if (!c.solvable) {
      EXPECT_EQ(o.result, PointOutcome::Result::NoSolution) << c.vs << ": " << o.what;
      EXPECT_EQ(o.fallback, PointOutcome::Fallback::LoadLine) << c.vs;
      EXPECT_NE(o.what.find("holds the current of 'x1' to i = "), std::string::npos) << o.what;
      EXPECT_NE(o.what.find(" - v / 100 Ω, which its law meets at no voltage from -1 TV to 1 TV"), std::string::npos) << o.what;
      continue;
    }
    ASSERT_TRUE(o.Converged()) << c.vs << ": " << o.what;
    EXPECT_EQ(o.fallback, PointOutcome::Fallback::None) << c.vs;  // Newton alone, with the law's falling slope
    // 1e-3 v^2 + 0.01 v - vs / 100 = 0, the root nearer 0.
    const double expected = (-10 + std::sqrt(100 + 4 * 10 * c.vs)) / 2;
    EXPECT_NEAR(solver.NodeVoltage(r.circuit.FindNode("a")), expected, 1e-9 * std::fabs(expected)) << c.vs;
  }
}

// Each aid of the solver on a point that needs it, with Newton cut short where a fallback
// must take over: which aid served, its stages, the iterations in all, and the answer at a
// probe that the aid's slip would move (v(c) is v(a)/2 only once gmin is back to 0).
TEST(Analysis, EachAidServesWherePlainNewtonCannot) {
  using Fallback = PointOutcome::Fallback;
  const char* current = "t\nI1 0 a 1\nX1 a 0 kovrim kind=4\n.op\n";
  const char* series = "t\nV1 in 0 1000\nR1 in a 50\nX1 a b kovrim kind=4\nX2 b 0 kovrim kind=4\nR3 a c 1G\nR4 c 0 1G\n.op\n";
  const char* parallel = "t\nV1 in 0 1000\nR1 in a 50\nX1 a 0 kovrim kind=4\nX2 a 0 kovrim kind=4\n.op\n";
  // V5 and V4 fix c and b; the LDL^T's pivots through the 10 nOhm and 1 TOhm leave its
  // solve tenths of a volt off at c, which only its residual shows.
  const char* illConditioned = "t\nV5 0 c 7\nV4 b c 2\nR3 c b 1e12\nR2 b a 1e-8\nR1 a 0 1e-4\nI1 0 c 1m\n.op\n";
  const double parallelVa = static_cast<double>(Bisect(1000, 50, 1.01e-4, 50));
  const struct {
    const char* what;
    const char* text;
    double n;  // of both varistors
    int maxIterations;
    Fallback fallback;
    int stages, iterations;
    bool limited, lu;
    const char* probe;
    double expected;
  } cases[] = {
      {"limiting alone", current, 30, 100, Fallback::None, 0, 4, true, false, "a", std::pow(1e4, 1.0 / 30)},
      {"load line", current, 30, 2, Fallback::LoadLine, 1, 4, true, false, "a", std::pow(1e4, 1.0 / 30)},
      {"gmin stepping", series, 30, 6, Fallback::GminStepping, 13, 38, true, false, "c", 0},
      {"source stepping", parallel, 50, 12, Fallback::SourceStepping, 4, 45, true, false, "a", parallelVa},
      {"sparse LU for a residual", illConditioned, 30, 100, Fallback::None, 0, 1, false, true, "c", -7},
      {"sparse LU for a pivot", "t\nV1 a 0 1\nV2 b a 2\nR1 b 0 1k\nV3 b c 1\nR2 c 0 1k\n.op\n", 30, 100, Fallback::None, 0, 1, false, true, "c", 2},
  };
  for (const auto& c : cases) {
    StandIn p;
    p.laws[0].k = 1e-4, p.laws[0].n = c.n, p.laws[1].k = 1e-6, p.laws[1].n = c.n;
    const RunResult r = Prepare(c.text);
    MnaSolver solver(r.circuit, p);
    const PointOutcome o = solver.Solve(PointInput{}, c.maxIterations);
    ASSERT_TRUE(o.Converged()) << c.what << ": " << o.what;
    EXPECT_EQ(o.fallback, c.fallback) << c.what;
    EXPECT_EQ(o.fallbackStages, c.stages) << c.what;
    EXPECT_EQ(o.iterations, c.iterations) << c.what;
    EXPECT_EQ(o.limitedSteps > 0, c.limited) << c.what;
    EXPECT_EQ(o.sparseLu, c.lu) << c.what;
    const double va = solver.NodeVoltage(r.circuit.FindNode("a"));
    const double expected = std::string(c.probe) == "c" && c.expected == 0 ? va / 2 : c.expected;
    EXPECT_NEAR(solver.NodeVoltage(r.circuit.FindNode(c.probe)), expected, 1e-10 * std::fabs(expected)) << c.what;
  }
}

// A point without a solution that no check shows (two steep elements): every fallback gives
// up in a bounded number of iterations, source stepping too, whose strides shrink to an end.
TEST(Analysis, FallbacksEndWhereThereIsNoSolution) {
  StandIn p;
  p.laws[0].k = p.laws[1].k = 1e-3, p.laws[0].n = p.laws[1].n = 2;
  // (-3 - v)/100 = 2e-3 v^2 has no root; at a third of the source it has.
  const RunResult r = Prepare("t\nV1 in 0 -3\nR1 in a 100\nX1 a 0 kovrim kind=4\nX2 a 0 kovrim kind=4\n.op\n");
  MnaSolver solver(r.circuit, p);
  const PointOutcome o = solver.Solve(PointInput{}, 100);
  EXPECT_EQ(o.result, PointOutcome::Result::NotConverged);
  EXPECT_EQ(o.fallback, PointOutcome::Fallback::None);
  EXPECT_LT(o.iterations, 20000);  // 1774 today: Newton, one gmin level, the shrinking strides
  EXPECT_EQ(solver.NodeVoltage(r.circuit.FindNode("a")), 0);  // the start, not a half-way point
}

// A node that nothing holds (a circuit the topology check would refuse): the solver names it.
TEST(Analysis, SingularMatrixNamesTheLooseNodes) {
  StandIn p;
  const RunResult r = Prepare("t\nV1 a 0 1\nR1 a 0 1k\nC1 a b 1u\nC2 b c 1u\nR2 c b 1k\n.op\n");
  ASSERT_FALSE(HasFailure());
  Runner runner(r.circuit, r.netlist, r.columns, p, 10);
  RunRow row;
  std::vector<RunMessage> messages;
  ASSERT_FALSE(runner.Next(row, messages));
  EXPECT_EQ(runner.End().failure.result, PointOutcome::Result::Singular);
  EXPECT_EQ(runner.End().failure.what, "node 'b', node 'c'");
}

TEST(Analysis, CapacitorStepByEulerAndTrapezoid) {
  for (const char* method : {"euler", "trap"}) {
    StandIn p;
    const RunResult r = RunText(std::string("t\nV1 in 0 PWL(0 0 1n 1)\nR1 in c 1k\nC1 c 0 1u\n.options method=") + method +
                              "\n.tran 100u 1m fixed\n.probe v(c) i(c1)\n.end\n",
                          p);
    ASSERT_TRUE(r.end.completed);
    ASSERT_EQ(r.rows.size(), 11u);
    // From the companion models' definitions: a = dt/RC = 0.1.
    const double a = 0.1;
    double v = 0, i = 0;  // at t = 0 the operating point: 0 V, no current
    for (size_t k = 1; k < r.rows.size(); ++k) {
      if (std::string(method) == "euler") {
        v = (v + a * 1) / (1 + a);
      } else {
        // i_k = (2C/dt)(v_k - v_k-1) - i_k-1 and i_k = (1 - v_k)/R
        const double g = 2 / a;  // 2RC/dt, in units of 1/R
        const double vNew = (1 + g * v + i * 1e3) / (1 + g);
        i = (1 - vNew) / 1e3;
        v = vNew;
      }
      EXPECT_NEAR(r.rows[k].values[0], v, 1e-12) << method << " step " << k;
      EXPECT_NEAR(r.rows[k].values[1], (1 - r.rows[k].values[0]) / 1e3, 1e-14) << method << " step " << k;
    }
  }
}

// An RC ladder whose nodes reach ground only through its source at the operating point (the
// capacitors open): the LDL^T's last pivot is 0 there and the sparse LU serves; once the
// transient starts the capacitors ground every node, and the LDL^T is tried again and serves.
TEST(Analysis, LdltGivenUpAtTheOperatingPointServesTheTransient) {
  StandIn p;
  std::string text = "t\nV1 in 0 1\n";
  for (int k = 0; k < 6; ++k) {
    const std::string a = k ? "n" + std::to_string(k) : "in", b = "n" + std::to_string(k + 1);
    text += "R" + std::to_string(k) + " " + a + " " + b + " 1k\nC" + std::to_string(k) + " " + b + " 0 1u\n";
  }
  const RunResult r = Prepare(text + ".tran 1m 2m\n");
  MnaSolver solver(r.circuit, p);
  const PointOutcome dc = solver.Solve(PointInput{}, 100);
  ASSERT_TRUE(dc.Converged()) << dc.what;
  EXPECT_TRUE(dc.sparseLu);
  EXPECT_NEAR(solver.NodeVoltage(r.circuit.FindNode("n6")), 1, 1e-15);
  solver.Accept();
  PointInput step;
  step.dc = false, step.time = 1e-3, step.dt = 1e-3;
  const PointOutcome tran = solver.Solve(step, 100);
  ASSERT_TRUE(tran.Converged()) << tran.what;
  EXPECT_FALSE(tran.sparseLu);
  EXPECT_NEAR(solver.NodeVoltage(r.circuit.FindNode("n6")), 1, 1e-15);  // at rest: C holds it
}

TEST(Analysis, InductorStepByEuler) {
  StandIn p;
  const RunResult r = RunText("t\nV1 in 0 PWL(0 0 1n 2)\nR1 in l 10\nL1 l 0 10m\n.options method=euler\n.tran 1m 5m fixed\n.probe i(l1)\n.end\n", p);
  ASSERT_TRUE(r.end.completed);
  double i = 0;
  for (size_t k = 1; k < r.rows.size(); ++k) {
    i = (i * 10e-3 / 1e-3 + 2) / (10 + 10e-3 / 1e-3);  // v = L/dt (i - i_prev)
    EXPECT_NEAR(r.rows[k].values[0], i, 1e-13) << k;
  }
}

TEST(Analysis, KirchhoffsCurrentLawAtEveryNode) {
  StandIn p;
  p.laws[0].r = 470, p.laws[1].k = 1e-40, p.laws[1].n = 15, p.laws[2].r = 2.2e3;
  const RunResult r = RunText(
      "t\nV1 in 0 SIN(0 500 50)\nX1 in a kovrim kind=0\nX2 a 0 kovrim kind=4\nC1 a b 1u\nX3 b 0 kovrim kind=0\n"
      "L1 b c 1m\nR1 c 0 10\nI1 0 c 1m\n.tran 100u 40m\n",
      p, true);
  ASSERT_TRUE(r.end.completed) << r.end.failure.what;
  const Circuit& c = r.circuit;
  const size_t currents = c.nodes.size() - 1;  // after the node voltages, one current per branch
  for (const RunRow& row : r.rows) {
    std::vector<double> sum(c.nodes.size(), 0);
    double largest = 0;
    for (size_t b = 0; b < c.branches.size(); ++b) {
      const double i = row.values[currents + b];
      sum[static_cast<size_t>(c.branches[b].from)] += i;
      sum[static_cast<size_t>(c.branches[b].to)] -= i;
      largest = std::max(largest, std::fabs(i));
    }
    for (size_t n = 1; n < sum.size(); ++n) EXPECT_LE(std::fabs(sum[n]), 1e-9 * largest) << c.nodes[n] << " at " << row.x;
  }
}

TEST(Analysis, OperatingPointsAreIsothermalTransientsHeat) {
  for (const char* analysis : {".op", ".tran 1 3 fixed"}) {
    StandIn p;
    p.laws[0].r = 100, p.laws[0].rth = 10;
    const RunResult r = RunText(std::string("t\nV1 a 0 10\nX1 a 0 kovrim kind=3\n.probe t(x1) p(x1)\n") + analysis + "\n", p);
    ASSERT_TRUE(r.end.completed);
    EXPECT_DOUBLE_EQ(r.rows[0].values[0], 25);  // the temperature in effect during the point
    if (r.rows.size() == 1) {
      EXPECT_EQ(p.temps[0], 25.0L);  // set back after mode 5
    } else {
      EXPECT_DOUBLE_EQ(r.rows[1].values[0], 25 + 1 * 10);  // the point before heated it: 1 W
    }
  }
}

// The plug-in driven as a variable-step host drives it: CalOpera at every attempt, mode 5
// exactly once per element per accepted point, at its time and with the step that reached it
// (0 at the operating point), never at an attempt that was thrown away: here one whose Newton
// fails (a NaN resistance at its first try after 2 ms) and those the truncation error rejects
// at the pulse's edges.
TEST(ControlledTransient, ModeFiveOncePerAcceptedPoint) {
  StandIn p;
  p.laws[0].r = 1e3, p.laws[1].k = 1e-6, p.laws[1].n = 4;
  p.failAfter = 2e-3;
  RunResult r = Prepare("t\nV1 in 0 PULSE(0 10 1m 10u 10u 2m 5m)\nX1 in a kovrim kind=0\nC1 a 0 100n\nX2 a 0 kovrim kind=4\n"
                        ".tran 100u 10m\n.probe v(a)\n");
  ASSERT_FALSE(HasFailure());
  Runner runner(r.circuit, r.netlist, r.columns, p, 100);
  std::vector<RunPoint> points;
  runner.OnPoint([&](const RunPoint& point) { points.push_back(point); });
  RunRow row;
  std::vector<RunMessage> messages;
  while (runner.Next(row, messages)) r.rows.push_back(row);
  const RunEnd& end = runner.End();
  ASSERT_TRUE(end.completed) << end.failure.what;
  ASSERT_FALSE(std::isnan(p.failedAt));
  EXPECT_GT(end.rejected, 1);
  EXPECT_EQ(end.accepted, static_cast<long>(points.size()));
  ASSERT_EQ(r.rows.size(), 101u);
  EXPECT_EQ(r.rows.back().x, r.netlist.analysis.tstop);
  for (int slot : {0, 1}) {
    const auto& calls = p.mode5[slot];
    ASSERT_EQ(calls.size(), points.size()) << slot;
    double sum = 0;
    for (size_t k = 0; k < calls.size(); ++k) {
      EXPECT_EQ(calls[k].first, points[k].time) << slot << " " << k;
      EXPECT_EQ(calls[k].second, points[k].step) << slot << " " << k;
      EXPECT_NE(calls[k].first, p.failedAt) << "mode 5 at the attempt whose Newton failed";
      sum += calls[k].second;
    }
    EXPECT_EQ(calls[0].second, 0);
    EXPECT_NEAR(sum, 10e-3, 1e-15) << slot;
  }
  // Every corner of the pulse is a point: 1 ms, 1.01 ms, 3.01 ms, 3.02 ms, 6 ms, ...
  for (double corner : {1e-3, 1.01e-3, 3.01e-3, 3.02e-3, 6e-3, 6.01e-3, 8.01e-3, 8.02e-3})
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const RunPoint& q) { return std::fabs(q.time - corner) < 1e-15; }))
        << corner;
}

// Newton fails at every attempt after 2 ms: the step is cut to an eighth until it falls below
// its least (1e-11 of tmax), and the run stops there with what cut it, the rows before kept.
TEST(ControlledTransient, StopsBelowTheLeastStep) {
  StandIn p;
  p.laws[0].r = 1e3;
  p.failAfter = 2e-3, p.failures = 1000000;
  const RunResult r = RunText("t\nV1 in 0 1\nX1 in a kovrim kind=0\nC1 a 0 1u\n.tran 100u 10m\n.probe v(a)\n", p);
  ASSERT_FALSE(r.end.completed);
  EXPECT_EQ(r.end.failure.result, PointOutcome::Result::NotConverged);
  EXPECT_NE(r.end.failure.what.find("the time step fell below its least, 1e-15 s, with element 'x1' has a resistance of"),
            std::string::npos)
      << r.end.failure.what;
  EXPECT_GT(r.end.failedX, 2e-3);
  EXPECT_LT(r.end.failedX, 2e-3 + 1e-4);
  EXPECT_EQ(r.rows.size(), 20u);  // 0 to 1.9 ms
  for (const auto& call : p.mode5[0]) EXPECT_LE(call.first, 2e-3);
}

// The rows, controlled or fixed: from tstart at every tstep, the last at tstop itself when it
// is off the grid; a fixed run's last step is then the shorter one to tstop.
TEST(ControlledTransient, RowsFromTheStartToTheStopTime) {
  const struct {
    const char* tran;
    std::vector<double> rows;
    double lastStep;  // of the fixed run's mode 5; 0: not fixed
  } cases[] = {
      {".tran 3m 10m", {0, 3e-3, 6e-3, 9e-3, 10e-3}, 0},
      {".tran 3m 10m fixed", {0, 3e-3, 6e-3, 9e-3, 10e-3}, 1e-3},
      {".tran 1m 4m 2m", {2e-3, 3e-3, 4e-3}, 0},
      {".tran 2m 4m 0 1u", {0, 2e-3, 4e-3}, 0},
  };
  for (const auto& c : cases) {
    StandIn p;
    p.laws[0].r = 1e3;
    const RunResult r = RunText(std::string("t\nV1 in 0 SIN(0 1 100)\nX1 in a kovrim kind=0\nC1 a 0 1u\n") + c.tran + "\n.probe v(a)\n", p);
    ASSERT_TRUE(r.end.completed) << c.tran << ": " << r.end.failure.what;
    ASSERT_EQ(r.rows.size(), c.rows.size()) << c.tran;
    for (size_t k = 0; k < c.rows.size(); ++k) EXPECT_NEAR(r.rows[k].x, c.rows[k], 1e-15) << c.tran << " row " << k;
    EXPECT_EQ(r.rows.back().x, r.netlist.analysis.tstop) << c.tran;
    if (c.lastStep) {
      EXPECT_NEAR(p.mode5[0].back().second, c.lastStep, 1e-15) << c.tran;
    }
    if (r.netlist.analysis.tmax > 0) {
      for (size_t k = 1; k < p.mode5[0].size(); ++k) EXPECT_LE(p.mode5[0][k].second, 1e-6 * (1 + 1e-9)) << c.tran;
    }
  }
}

TEST(Topology, FloatingNodesAndVoltageLoops) {
  const struct {
    const char* text;
    const char* words;
    int line;
  } cases[] = {
      {"t\nV1 a 0 1\nC1 a b 1u\nR1 b c 1k\n.op\n", "node 'b' has no DC path to ground", 3},
      {"t\nV1 a 0 1\nV2 a 0 2\n.op\n", "a loop of voltage sources and inductors: v2, v1", 3},
      {"t\nV1 a 0 1\nR1 a b 1\nL1 a b 1m\nL2 b a 1m\n.op\n", "a loop of voltage sources and inductors: l2, l1", 5},
      {"t\nI1 0 a 1m\nC1 a 0 1u\n.op\n", "node 'a' has no DC path", 2},
  };
  for (const auto& c : cases) {
    const ReadResult read = ReadNetlist(c.text);
    ASSERT_TRUE(read.ok) << read.error.what;
    const Circuit circuit = Build(read.netlist);
    Diagnostic fault;
    EXPECT_FALSE(CheckTopology(circuit, fault)) << c.text;
    EXPECT_NE(fault.what.find(c.words), std::string::npos) << fault.what;
    EXPECT_EQ(fault.at.line, c.line) << fault.what;
  }
}

TEST(Probes, NameWhatTheCircuitHas) {
  const ReadResult read = ReadNetlist("t\nV1 a 0 1\nR1 a 0 1\n.probe v(b)\n.op\n");
  ASSERT_TRUE(read.ok);
  const Circuit c = Build(read.netlist);
  std::vector<Column> columns;
  Diagnostic fault;
  EXPECT_FALSE(ResolveProbes(c, read.netlist.probes, false, columns, fault));
  EXPECT_EQ(fault.at.line, 4);
  EXPECT_NE(fault.what.find("'b' names no node"), std::string::npos) << fault.what;
}

// One element behind a source resistance, as kovhost run's circuit is: the hard cases from
// 1 mV to 100 kV converge within the default 50 iterations from 0 V, and each answer meets
// the node equation Vs - V = Rs I to 1e-12 of the source, between 0 V and the source.
TEST(Analysis, OneElementBehindASourceResistance) {
  struct Case {
    const char* what;
    double vs, rs, r, k, n;  // a resistance r, or a varistor's K V^n when k is not 0
  };
  std::vector<Case> cases = {
      {"the stiff varistor after a step to 1 kV", 1000, 10, 0, 1e-40, 30},
      {"near open circuit", 12, 20, 1e34, 0, 1},
      {"near open circuit, 1 mV", 1e-3, 1, 1e34, 0, 1},
      {"near short circuit", 100, 10, 1e-30, 0, 1},
      {"the time-variable's 1 ohm floor", 5, 10, 1, 0, 1},
      {"below 1 ohm", 5, 10, 0.01, 0, 1},
      {"a negative source through an odd power", -400, 50, 0, 1e-6, 7},
  };
  for (double vs : {1e-3, 1.0, 230.0, 1e5})
    for (double n : {1.0, 5.0, 17.0, 30.0, 50.0})
      for (double k : {1e-40, 1e-12, 1e-4, 1.0})
        for (double rs : {1e-3, 10.0, 1e4}) cases.push_back({"varistor grid", vs, rs, 0, k, n});
  for (const Case& c : cases) {
    StandIn p;
    p.laws[0].r = c.r, p.laws[0].k = c.k, p.laws[0].n = c.n;
    char text[256];
    std::snprintf(text, sizeof text, "t\nV1 in 0 %.17g\nR1 in a %.17g\nX1 a 0 kovrim kind=%d\n.probe v(a) i(x1)\n.op\n", c.vs,
                  c.rs, c.k ? 4 : 0);
    const RunResult r = Prepare(text);
    MnaSolver solver(r.circuit, p);
    const PointOutcome o = solver.Solve(PointInput{}, 50);
    const std::string where = std::string(c.what) + ": vs " + std::to_string(c.vs) + ", rs " + std::to_string(c.rs) +
                              ", k " + std::to_string(c.k) + ", n " + std::to_string(c.n);
    ASSERT_TRUE(o.Converged()) << where << ": " << o.what;
    EXPECT_LE(o.iterations, 50) << where;
    const double v = solver.NodeVoltage(r.circuit.FindNode("a"));
    const double i = c.k ? c.k * std::pow(v, c.n) : v / c.r;
    EXPECT_LE(std::fabs(c.vs - v - c.rs * i), 1e-12 * std::fabs(c.vs)) << where << ": v " << v;
    EXPECT_TRUE(v * c.vs >= 0 && std::fabs(v) <= std::fabs(c.vs) * (1 + 1e-15)) << where << ": v " << v;
  }
}

}  // namespace
}  // namespace circuit
