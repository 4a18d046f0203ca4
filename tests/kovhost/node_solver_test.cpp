// The node solver on the laws of the plug-in's elements, computed here as CalOpera gives them
// (a resistance rounded to a double, the current V / R): hard cases from 1 mV to 100 kV that
// must converge within the default iteration limit, and the cases without a solution.
#include "kovhost/node_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "simulation/laws.h"

namespace {

using kovhost::NodeSolution;
using kovhost::SolveNode;
namespace sim = kovrim::sim;

// Feeds SolveNode with current functions and checks the voltage it finds at the node between a
// source vs behind rs and an element drawing current(v). Varistor and Resistor build those
// functions; the solver takes one with the source, an iteration limit and a starting voltage, and
// returns an outcome, a voltage and a count. The hard cases are checked against the circuit
// equation through Residual, not by the solver's own word.
constexpr int kDefaultLimit = 50;

// The zero test keeps a resistance that rounds to 0 as a double from giving 0 / 0, a NaN, at zero
// volts.
long double ThroughResistance(long double v, long double r) {
  if (v == 0) return 0;
  return v / static_cast<double>(r);
}

// K and n are captured by value, as the returned function outlives the parameters. Zero volts is
// answered directly, because V / (K * V^n) is 0 / 0 there.
auto Varistor(long double k, long double n) {
  return [=](long double v) { return v == 0 ? 0 : v / static_cast<double>(sim::VaristorResistance(v, k, n)); };
}

auto Resistor(long double r) {
  return [=](long double v) { return ThroughResistance(v, r); };
}

// The residual in the voltage form that the run's rows are checked with.
long double Residual(const std::function<long double(long double)>& current, long double vs, long double rs,
                     long double v) {
  return vs - v - rs * current(v);
}

struct HardCase {
  const char* what;
  std::function<long double(long double)> current;
  long double vs, rs, start;
};

TEST(NodeSolver, HardCasesConvergeWithinTheDefaultLimit) {
  std::vector<HardCase> cases = {
      {"K 1e-40, n 30 behind 10 ohm after a step to 1 kV", Varistor(1e-40L, 30), 1000, 10, 0},
      {"the same, from above", Varistor(1e-40L, 30), 1000, 10, 999},
      {"near open circuit", Resistor(1e34L), 12, 20, 0},
      {"near open circuit, 1 mV", Resistor(1e34L), 1e-3L, 1, 0},
      {"near short circuit", Resistor(1e-30L), 100, 10, 0},
      {"1 ohm floor of the time variable", Resistor(1), 5, 10, 0},
      {"time variable below 1 ohm", Resistor(0.01L), 5, 10, 4},
      {"a negative source through an odd power", Varistor(1e-6L, 7), -400, 50, 0},
  };
  // These loops add 720 circuits. The sources are positive, so the even powers 30 and 50 have an
  // operating point too.
  for (long double vs : {1e-3L, 1.0L, 230.0L, 1e5L})
    for (long double n : {1.0L, 5.0L, 17.0L, 30.0L, 50.0L})
      for (long double k : {1e-40L, 1e-12L, 1e-4L, 1.0L})
        for (long double rs : {1e-3L, 10.0L, 1e4L})
          for (long double start : {0.0L, vs / 3, vs})
            cases.push_back({"varistor grid", Varistor(k, n), vs, rs, start});
  for (const HardCase& c : cases) {
    const NodeSolution s = SolveNode(c.current, c.vs, c.rs, kDefaultLimit, c.start);
    const std::string where = std::string(c.what) + ": vs " + std::to_string((double)c.vs) + " rs " +
                              std::to_string((double)c.rs) + " start " + std::to_string((double)c.start);
    ASSERT_TRUE(s.Converged()) << where << " after " << s.iterations << " at " << (double)s.voltage;
    EXPECT_LE(s.iterations, kDefaultLimit) << where;
    // The tolerance scales with the source: 1e-9 V at 1 kV, 1e-15 V at 1 mV.
    EXPECT_LE(std::fabs(Residual(c.current, c.vs, c.rs, s.voltage)), 1e-12L * std::fabs(c.vs)) << where;
    // A passive element can neither lift the node beyond the source nor turn its sign; the product
    // form also fits the -400 V case.
    EXPECT_TRUE(s.voltage * c.vs >= 0 && std::fabs(s.voltage) <= std::fabs(c.vs)) << where;
  }
}

TEST(NodeSolver, TheStiffVaristorLandsOnItsOperatingPoint) {
  const NodeSolution s = SolveNode(Varistor(1e-40L, 30), 1000, 10, kDefaultLimit, 0);
  ASSERT_TRUE(s.Converged());
  // At 25.0976 V the varistor draws about 97.5 A, which drops the other 974.9 V over the 10 ohm.
  EXPECT_NEAR((double)s.voltage, 25.0976, 5e-5);
  EXPECT_LE(s.iterations, 15);
}

TEST(NodeSolver, AnOpenCircuitIsAnsweredAtTheSourceAtOnce) {
  const NodeSolution s = SolveNode(Resistor(1e34L), 12, 20, kDefaultLimit, 0);
  ASSERT_TRUE(s.Converged());
  // Exact equality holds because the drop over rs is 12 / 1e34 * 20 = 2.4e-32 V, far below the
  // spacing of long double values near 12.
  EXPECT_EQ(s.voltage, 12);
  EXPECT_LE(s.iterations, 2);
}

TEST(NodeSolver, AnEvenPowerAtANegativeSourceHasNoOperatingPoint) {
  // An even power keeps the current positive at a negative voltage, so the residual -10 - v -
  // 0.001 * v^4 never reaches 0: its highest value is about -5.3, near v = -6.3.
  const NodeSolution s = SolveNode(Varistor(1e-4L, 4), -10, 10, kDefaultLimit, 0);
  EXPECT_EQ(s.outcome, NodeSolution::Outcome::NoOperatingPoint);
  EXPECT_LE(s.iterations, 1);
}

TEST(NodeSolver, ANotANumberCurrentIsNamed) {
  // A negative voltage raised to 2.5 has no real value, so the current is a NaN.
  const NodeSolution s = SolveNode(Varistor(1e-4L, 2.5L), -10, 10, kDefaultLimit, 0);
  EXPECT_EQ(s.outcome, NodeSolution::Outcome::NotANumber);
}

TEST(NodeSolver, ASourceAloneSetsTheNode) {
  for (const auto& [vs, rs] : {std::pair{5.0L, 0.0L}, std::pair{0.0L, 10.0L}}) {
    // The start of 3 differs from both answers, so 0 iterations means the source voltage was
    // returned without a search.
    const NodeSolution s = SolveNode(Resistor(100), vs, rs, kDefaultLimit, 3);
    ASSERT_TRUE(s.Converged());
    EXPECT_EQ(s.voltage, vs);
    EXPECT_EQ(s.iterations, 0);
  }
}

TEST(NodeSolver, TheLimitIsKept) {
  // The same circuit converges above when it is given the default limit.
  const NodeSolution s = SolveNode(Varistor(1e-40L, 30), 1000, 10, 3, 0);
  EXPECT_EQ(s.outcome, NodeSolution::Outcome::NotSettled);
  EXPECT_EQ(s.iterations, 3);
}

}  // namespace
