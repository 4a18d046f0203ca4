// The four resistance laws in every mode that uses them: modes 1 and 2 with the 0.001
// coefficient scale, mode 5 and the operating point with 0.000001. Expectations are worked
// out here in 80-bit arithmetic from the physical description of each case.
#include <cmath>

#include "simulation_harness.h"

using namespace simtest;

namespace {

struct LawCase {
  const char* name;
  Element element;
  long double v, t, ta, simTime;
  long double stepR;     // resistance with the 0.000001 scale (mode 5, CalOpera)
  long double currentR;  // resistance with the 0.001 scale (modes 1 and 2)
};

// Kind 0: R0 = 470, a = 100 ppm. Kind 3: R0 = 10 k, B = 3950 K. Kind 5: R0 = 200, a = 100,
// Ts = 2 s. Ratings 0 and cooling coefficients 0, so mode 5 neither reports nor heats.
Element Standard(double a) { return {0, {470, 0, a, 1, 1, 0}}; }
Element Thermistor() { return {3, {10000, 0, 3950, 0}}; }
Element Ramp(double r0, double a, double flag) { return {5, {r0, 0, a, 1, 1, 0, 2, flag}}; }

const long double kRt5 = 200.0L * 1.0125L / 1.0025L;  // ramp end at 125 degC, scale 1e-6
const long double kRt2 = 200.0L * 13.5L / 3.5L;       // the same with scale 1e-3
const long double kHotThermistor = 10000.0L * std::exp(3950.0L * (1.0L / 298.15L - 1.0L / 398.15L));

const LawCase kCases[] = {
    {"standard at ambient", Standard(100), 5, 25, 25, 0, 470, 470},
    {"standard at ambient, a = 0", Standard(0), 5, 60, 60, 0, 470, 470},
    {"standard 100 ppm at 125 over 25", Standard(100), 5, 125, 25, 0, 470 * 1.0125L / 1.0025L,
     470 * 13.5L / 3.5L},
    {"standard, negative voltage", Standard(100), -3, 125, 25, 0, 470 * 1.0125L / 1.0025L,
     470 * 13.5L / 3.5L},
    {"thermistor at ambient", Thermistor(), 5, 25, 25, 0, 10000, 10000},
    {"thermistor at 125 over 25", Thermistor(), 5, 125, 25, 0, kHotThermistor, kHotThermistor},
    {"ramp up at t = 0 sits on the floor", Ramp(200, 100, 0), 5, 125, 25, 0, 1, 1},
    {"ramp up halfway", Ramp(200, 100, 0), 5, 125, 25, 1, kRt5 / 2, kRt2 / 2},
    {"ramp up at Ts", Ramp(200, 100, 0), 5, 125, 25, 2, kRt5, kRt2},
    {"ramp up after Ts stays at Rt", Ramp(200, 100, 0), 5, 125, 25, 7, kRt5, kRt2},
    {"ramp up at ambient after Ts", Ramp(200, 100, 0), 5, 25, 25, 2, 200, 200},
    {"ramp down at t = 0", Ramp(200, 100, 1.0), 5, 125, 25, 0, kRt5, kRt2},
    {"ramp down halfway", Ramp(200, 100, 1.0), 5, 125, 25, 1, kRt5 / 2, kRt2 / 2},
    {"ramp down at Ts sits on the floor", Ramp(200, 100, 1.0), 5, 125, 25, 2, 1, 1},
    {"ramp down after Ts stays on the floor", Ramp(200, 100, 1.0), 5, 125, 25, 3, 1, 1},
    {"flag 2.0 means increasing", Ramp(200, 100, 2.0), 5, 125, 25, 0, 1, 1},
    {"flag 2.0 halfway", Ramp(200, 100, 2.0), 5, 125, 25, 1, kRt5 / 2, kRt2 / 2},
    {"Rt below 1 ohm at t = 0", Ramp(0.5, 0, 0), 5, 25, 25, 0, 0.5, 0.5},
    {"Rt below 1 ohm halfway", Ramp(0.5, 0, 0), 5, 25, 25, 1, 0.5, 0.5},
    {"Rt below 1 ohm, decreasing", Ramp(0.5, 0, 1.0), 5, 25, 25, 0, 0.5, 0.5},
    {"Rt below 1 ohm, decreasing after Ts", Ramp(0.5, 0, 1.0), 5, 25, 25, 4, 0.5, 0.5},
};

class SimulationLaws : public ::testing::Test {
 protected:
  Plugin plugin;
};

TEST_F(SimulationLaws, ResistanceLawsInEveryMode) {
  for (const LawCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Times times{c.simTime, c.ta, 1e-3L};
    StepHost h(plugin);

    h.Set(c.element, c.v, c.t);
    ASSERT_EQ(h.Cal(1, times), 0);
    EXPECT_EQ(h.Out(), c.v);
    EXPECT_EQ(h.LastVoltage(), c.v);
    EXPECT_REL(h.Current(), c.v / c.currentR);

    h.Set(c.element, c.v, c.t);
    ASSERT_EQ(h.Cal(2, times), 0);
    EXPECT_REL(h.Out(), c.v / c.currentR);
    EXPECT_REL(h.Current(), c.v / c.currentR);

    h.Set(c.element, c.v, c.t);
    ASSERT_EQ(h.Cal(5, times), 0);
    EXPECT_REL(h.Out(), c.v / c.stepR);
    EXPECT_REL(h.Current(), c.v / c.stepR);
    EXPECT_EQ(h.status, 4);

    OperaHost o(plugin);
    o.Set(c.element, c.v, c.t);
    ASSERT_EQ(o.Cal(times), 0);
    EXPECT_REL(static_cast<long double>(o.op.OpValues[0]), c.stepR);
  }
}

TEST_F(SimulationLaws, ThermistorResistanceRisesAsTheInstanceWarms) {
  // The exponent B (1/(Ta + 273.15) - 1/(T + 273.15)) is positive for T above Ta.
  OperaHost o(plugin);
  o.Set(Thermistor(), 0, 125);
  o.Cal({0, 25});
  EXPECT_GT(o.op.OpValues[0], 10000.0);
  o.Set(Thermistor(), 0, -20);
  o.Cal({0, 25});
  EXPECT_LT(o.op.OpValues[0], 10000.0);
}

struct VaristorCase {
  const char* name;
  double k, n;
  long double v;
  long double current;
};

TEST_F(SimulationLaws, VaristorPowerLaw) {
  const VaristorCase cases[] = {
      {"n = 5 at V = 2", 0.002, 5, 2, 0.002L * 32},
      {"odd n keeps the sign", 0.002, 5, -2, -0.002L * 32},
      {"even n loses it", 0.002, 4, -2, 0.002L * 16},
      {"V = 0 with a whole n", 0.002, 5, 0, 0},
      {"V = 0 with a fractional n", 0.002, 2.5, 0, 0},
      {"negative whole n is a reciprocal", 3, -2, 4, 3.0L / 16},
      {"n = 0", 3, 0, 7, 3},
      {"fractional n", 0.5, 2.5, 3, 0.5L * std::pow(3.0L, 2.5L)},
      {"large whole n", 1, 40, 1.5L, std::pow(1.5L, 40.0L)},
  };
  for (const VaristorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Element e{4, {c.k, 0, c.n}};
    for (uint32_t mode : {1u, 2u, 5u}) {
      SCOPED_TRACE(mode);
      StepHost h(plugin);
      h.Set(e, c.v, 1000);  // the temperature does not enter this law
      ASSERT_EQ(h.Cal(mode, {0, 25}), 0);
      EXPECT_REL(h.Current(), c.current);
    }
  }
}

TEST_F(SimulationLaws, VaristorChordResistanceAtTheOperatingPoint) {
  OperaHost o(plugin);
  o.Set({4, {10, 0, 5}}, 2, 25);
  o.Cal();
  EXPECT_EQ(o.op.OpValues[0], 0.00625);  // 2 / (10 * 32)
}

TEST_F(SimulationLaws, VaristorNeedsNoTemperatureArray) {
  StepHost h(plugin);
  h.Set({4, {0.002, 0, 5}}, 2, 25);
  h.temps.Resize(0);
  EXPECT_EQ(h.Cal(5), 0);
  EXPECT_REL(h.Out(), 0.002L * 32);
}

// The laws in the order of operations the element kinds are defined with, in 80-bit
// arithmetic, compared bit for bit: a law computed in 64-bit doubles, or with its factors
// regrouped, moves the last bits and fails here although it passes the ratios above.
// The inputs go through volatile so that the compiler evaluates nothing ahead of time.
TEST_F(SimulationLaws, LawsAreBitExactInTheirOrderOfOperations) {
  volatile long double vv = 7.25L, tv = 81.5L, tav = 23.75L, timev = 0.75L;
  const long double v = vv, t = tv, ta = tav, time = timev;
  const long double r0 = 330, a = 3900, b = 3480, k = 0.0025 /* as the double ParVal holds it */, ts = 2.5L;
  const Times times{time, ta, 1e-3L};
  for (uint32_t mode : {1u, 2u, 5u}) {
    SCOPED_TRACE(mode);
    const long double c = mode == 5 ? 0.000001L : 0.001L;
    const long double standard = v * (1 + c * a * ta) / ((1 + c * a * t) * r0);
    const long double thermistor =
        v / (r0 * std::exp(b * (1 / (ta + 273.15L) - 1 / (t + 273.15L))));
    const long double rt = r0 * (1 + c * a * t) / (1 + c * a * ta);
    const long double ramp = v / ((time / ts) * rt);
    const long double varistor = k * (v * v);  // n = 2: one squaring
    const struct {
      Element element;
      long double current;
    } cases[] = {
        {{0, {330, 0, 3900}}, standard},
        {{3, {330, 0, 3480}}, thermistor},
        {{5, {330, 0, 3900, 0, 0, 0, 2.5, 0}}, ramp},
        {{4, {0.0025, 0, 2}}, varistor},
    };
    for (const auto& e : cases) {
      SCOPED_TRACE(e.element.kind);
      StepHost h(plugin);
      h.Set(e.element, v, t);
      ASSERT_EQ(h.Cal(mode, times), 0);
      EXPECT_EQ(h.Current(), e.current);
    }
  }
  const long double c = 0.000001L;
  const struct {
    Element element;
    long double resistance;
  } opera[] = {
      {{0, {330, 0, 3900}}, r0 * (1 + c * a * t) / (1 + c * a * ta)},
      {{3, {330, 0, 3480}}, std::exp(b * (1 / (ta + 273.15L) - 1 / (t + 273.15L))) * r0},
      {{5, {330, 0, 3900, 0, 0, 0, 2.5, 0}},
       (time / ts) * (r0 * (1 + c * a * t) / (1 + c * a * ta))},
      {{4, {0.0025, 0, 2}}, v / (k * (v * v))},
  };
  for (const auto& e : opera) {
    SCOPED_TRACE(e.element.kind);
    OperaHost o(plugin);
    o.Set(e.element, v, t);
    ASSERT_EQ(o.Cal(times), 0);
    EXPECT_EQ(o.op.OpValues[0], static_cast<double>(e.resistance));
  }
}

}  // namespace
