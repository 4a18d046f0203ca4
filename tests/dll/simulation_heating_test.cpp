// Heating in mode 5: one backward-Euler step of tau dT/dt = (Ta - T) + P/(h S) per call for
// kinds 0 and 5, the steady state Ta + P Rth for the thermistor, none for the varistor. The
// resistance of a step comes from the temperature the previous step left.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "simulation_harness.h"

using namespace simtest;

namespace {

class SimulationHeating : public ::testing::Test {
 protected:
  Plugin plugin;
};

// Resistance with the step's 1e-6 scale, and the backward-Euler update, as the thermal model
// is stated: T' = P dt / (h S (dt + tau)) + (Ta dt + T tau) / (dt + tau).
long double CopperResistance(long double r0, long double a, long double t, long double ta) {
  return r0 * (1 + 0.000001L * a * t) / (1 + 0.000001L * a * ta);
}
long double EulerStep(long double p, long double h, long double s, long double tau,
                      long double dt, long double ta, long double t) {
  return p * dt / (h * s * (dt + tau)) + (ta * dt + t * tau) / (dt + tau);
}

TEST_F(SimulationHeating, NewtonCoolingOverSeveralSteps) {
  // 100 ohm with 3900 ppm, S = 2 cm2, tau = 0.5 s, h = 0.01; kind 5 past its time span.
  const struct Case {
    const char* name;
    Element element;
    long double simTime;
  } cases[] = {
      {"standard", {0, {100, 0, 3900, 2, 0.5, 0.01}}, 0},
      {"time-variable after Ts", {5, {100, 0, 3900, 2, 0.5, 0.01, 1, 0}}, 5},
  };
  const long double v = 10, ta = 25, dt = 0.1L;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepHost h(plugin);
    h.Set(c.element, v, ta);
    long double t = ta;
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE(step);
      const long double i = v / CopperResistance(100, 3900, t, ta);
      t = EulerStep(std::fabs(v * i), 0.01L, 2, 0.5L, dt, ta, t);
      ASSERT_EQ(h.Cal(5, {c.simTime, ta, dt}), 0);
      EXPECT_REL(h.Out(), i);
      EXPECT_REL(h.Temp(), t);
    }
    EXPECT_GT(h.Temp(), ta);
  }
}

// Each step's temperature bit for bit from the step's own current, in the order the model
// is written: a regrouped or 64-bit update moves the last bits.
TEST_F(SimulationHeating, NewtonStepIsBitExactInItsOrderOfOperations) {
  volatile long double vv = 9.5L, tav = 21.25L, dtv = 0.3L;
  const long double v = vv, ta = tav, dt = dtv;
  const long double h = 0.013, s = 2.5, tau = 0.75;  // the doubles ParVal holds
  StepHost host(plugin);
  host.Set({0, {120, 0, 3900, 2.5, 0.75, 0.013}}, v, ta);
  long double t = ta;
  for (int step = 0; step < 5; ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(host.Cal(5, {0, ta, dt}), 0);
    const long double p = std::fabs(v * host.Current());
    t = p * dt / (h * s * (dt + tau)) + (ta * dt + t * tau) / (dt + tau);
    EXPECT_EQ(host.Temp(), t);
  }
}

TEST_F(SimulationHeating, NewtonCoolingSettlesAtAmbientPlusPowerOverHS) {
  // a = 0: P = 1 W throughout, so T tends to 25 + 1 / (0.01 * 2) = 75 with time constant tau.
  StepHost h(plugin);
  h.Set({0, {100, 0, 0, 2, 0.5, 0.01}}, 10, 25);
  for (int step = 0; step < 400; ++step) h.Cal(5, {0, 25, 0.1L});
  EXPECT_NEAR(static_cast<double>(h.Temp()), 75.0, 1e-9);
}

TEST_F(SimulationHeating, ZeroOrMissingCoolingKeepsTheTemperature) {
  const double nan = std::nan("");
  const struct Case {
    uint16_t kind;
    double s, h;
  } cases[] = {
      {0, 0, 0.01}, {0, 2, 0}, {0, 0, 0}, {0, nan, 0.01}, {0, 2, nan},
      {5, 0, 0.01}, {5, 2, 0}, {5, nan, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " S " << c.s << " h " << c.h);
    StepHost h(plugin);
    h.Set({c.kind, {100, 0, 3900, c.s, 0.5, c.h, 1, 0}}, 10, 60);
    const CircuitSnapshot before(h);
    for (int step = 0; step < 3; ++step) ASSERT_EQ(h.Cal(5, {2, 25, 0.1L}), 0);
    Writes w;
    w.out = w.status = w.current = true;
    ExpectOnly(h, before, w);  // Temps byte for byte as before
  }
}

TEST_F(SimulationHeating, ThermistorTakesItsSteadyStateFromTheAmbientAtEveryStep) {
  // R0 = 1 k, B = 3000 K, Rth = 50 degC/W, 10 V: T' = Ta + P(T) Rth, whatever T was before
  // except through the power.
  const long double v = 10, ta = 25, rth = 50;
  for (long double start : {25.0L, 80.0L}) {
    SCOPED_TRACE(static_cast<double>(start));
    StepHost h(plugin);
    h.Set({3, {1000, 0, 3000, 50}}, v, start);
    long double t = start;
    for (int step = 0; step < 6; ++step) {
      SCOPED_TRACE(step);
      const long double r = 1000 * std::exp(3000 * (1 / (ta + 273.15L) - 1 / (t + 273.15L)));
      const long double p = std::fabs(v * (v / r));
      t = ta + p * rth;
      ASSERT_EQ(h.Cal(5, {0, ta, 0.1L}), 0);
      EXPECT_REL(h.Out(), v / r);
      EXPECT_REL(h.Temp(), t);
    }
  }
}

// A host whose OutValue lies over its own element record: the step's first write changes the
// record's rating or heating parameter, and the step still works with the record as it was at
// the call. Read in place after that write, the rating (the current's low 8 bytes, a negative
// double) would append a destruction message, the cooling surface would move the temperature.
TEST_F(SimulationHeating, AnOutValueOverTheElementRecordLeavesTheStepAsAtTheCall) {
  const struct Case {
    const char* name;
    Element element;
    int slot;  // the ParVal entry OutValue starts at
  } cases[] = {
      {"standard, rating", {0, {100, 5, 3900, 2, 0.5, 0.01}}, 1},
      {"standard, surface", {0, {100, 5, 3900, 2, 0.5, 0.01}}, 3},
      {"time-variable, surface", {5, {100, 5, 3900, 2, 0.5, 0.01, 1, 0}}, 3},
      {"thermistor, Rth", {3, {1000, 5, 3000, 50}}, 3},
  };
  const Times times{2, 25, 0.1L};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepHost plain(plugin), overlapped(plugin);
    plain.Set(c.element, 10, 40);
    overlapped.Set(c.element, 10, 40);
    ASSERT_EQ(plain.Cal(5, times), 0);
    auto* out = reinterpret_cast<TExtended*>(reinterpret_cast<char*>(&overlapped.elems[kIndex]) +
                                             offsetof(TElemRec, ParVal) + 8 * c.slot);
    ASSERT_EQ(plugin.Api().CalCompo(5, overlapped.compos.Variable(), overlapped.elems.Variable(), 9,
                                    0, kIndex, overlapped.currents.Variable(),
                                    overlapped.lastVoltages.Variable(), out,
                                    overlapped.voltages.Variable(), kIndex, 0,
                                    overlapped.temps.Variable(), ExtendedSlot(times.simTime),
                                    ExtendedSlot(times.ambient), ExtendedSlot(times.timeStep), 0,
                                    reinterpret_cast<wchar_t*>(overlapped.msg.data()),
                                    overlapped.msgMax, 0, &overlapped.status, TUnused8{{0, 0}}),
              0);
    EXPECT_EQ(std::memcmp(out, &plain.out, sizeof plain.out), 0);  // the current, in the record
    EXPECT_EQ(overlapped.currents.Bytes(), plain.currents.Bytes());
    EXPECT_EQ(overlapped.temps.Bytes(), plain.temps.Bytes());
    EXPECT_EQ(overlapped.Text(), u"");
    EXPECT_EQ(overlapped.status, plain.status);
  }
}

TEST_F(SimulationHeating, VaristorDoesNotTouchTheTemperatures) {
  StepHost h(plugin);
  h.Set({4, {0.002, 0, 5, 1, 1, 1}}, 2, 25);
  const CircuitSnapshot before(h);
  ASSERT_EQ(h.Cal(5), 0);
  Writes w;
  w.out = w.status = w.current = true;
  ExpectOnly(h, before, w);
}

}  // namespace
