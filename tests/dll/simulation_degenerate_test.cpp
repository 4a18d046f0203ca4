// Degenerate values reach the laws unguarded. Under a host that runs with x87 exceptions
// unmasked (control word 0x1332) they must give an infinity, a NaN or a plain number, never a
// floating-point fault, and leave the host's control word, its status flags and the lock as
// they were.
#include <cmath>

#include "refhost/seh.h"
#include "refhost/x87_state.h"
#include "simulation_harness.h"

using namespace simtest;
using refhost::ControlWord;
using refhost::SetControlWord;
using refhost::StatusWord;

namespace {

// refusal is 0 when the call went through. The words are kept raw, so each test compares them
// after the masked control word is back.
struct UnderHost {
  uint32_t refusal;
  uint16_t controlBefore, controlAfter, statusAfter;
};

// Runs `call` with the host's unmasked control word; everything it needs is prepared before.
template <class Call>
UnderHost RunUnmasked(Call call) {
  const uint16_t saved = ControlWord();
  UnderHost r{};
  // In 0x1332 the low six bits are 110010: invalid operation, zero divide and overflow trap, while
  // denormal, underflow and precision stay masked.
  SetControlWord(0x1332);
  // Read back and not assumed to be 0x1332, because the FPU need not return reserved bits as they
  // were written.
  r.controlBefore = ControlWord();
  r.refusal = Refused([&] { call(); });
  r.controlAfter = ControlWord();
  // Both registers must be read before the saved word is loaded, or the test would see its own
  // restore.
  r.statusAfter = StatusWord();
  SetControlWord(saved);
  return r;
}

enum class Outcome { kPositiveInfinity, kNegativeInfinity, kNaN, kFinite };

// NaN is tested first: it fails both isinf and x > 0, so without that line it would count as
// finite.
Outcome Classify(long double x) {
  if (std::isnan(x)) return Outcome::kNaN;
  if (std::isinf(x)) return x > 0 ? Outcome::kPositiveInfinity : Outcome::kNegativeInfinity;
  return Outcome::kFinite;
}

class SimulationDegenerate : public ::testing::Test {
 protected:
  Plugin plugin;
};

TEST_F(SimulationDegenerate, StepCallsGiveInfinitiesOrNaNsWithoutAFault) {
  const struct Case {
    const char* name;
    uint32_t mode;
    Element element;
    long double v, t;
    Times times;
    // Expected class of OutValue, the current. For the thermistor at -273.15, 1/(T + 273.15) is
    // infinite, exp gives 0 and 5 V over 0 ohm is +inf. With dt + tau = 0 only the temperature
    // update divides by zero; the current stays 5/100.
    Outcome out;
  } cases[] = {
      {"R0 = 0, mode 5", 5, {0, {0, 0, 100}}, 5, 25, {}, Outcome::kPositiveInfinity},
      {"R0 = 0, mode 2", 2, {0, {0, 0, 100}}, 5, 25, {}, Outcome::kPositiveInfinity},
      {"R0 = 0 over its rating: the message shows INF", 5, {0, {0, 1, 100}}, 5, 25, {},
       Outcome::kPositiveInfinity},
      {"Ts = 0 at t = 0 sits on the floor", 5, {5, {200, 0, 0, 0, 0, 0, 0, 0}}, 5, 25, {},
       Outcome::kFinite},
      {"Ts = 0 later is Rt", 2, {5, {200, 0, 0, 0, 0, 0, 0, 0}}, 5, 25, {1, 25}, Outcome::kFinite},
      {"varistor at V = 0 with n = -1", 5, {4, {0.002, 1, -1}}, 0, 25, {}, Outcome::kPositiveInfinity},
      {"varistor at V = -2 with n = 2.5", 2, {4, {0.002, 0, 2.5}}, -2, 25, {}, Outcome::kNaN},
      {"1 + c a Ta = 0 at T = Ta, mode 5", 5, {0, {470, 0, -1e6}}, 5, 1, {0, 1}, Outcome::kNaN},
      {"1 + c a Ta = 0 at T = Ta, mode 1 scale", 2, {0, {470, 0, -10}}, 5, 100, {0, 100},
       Outcome::kNaN},
      {"thermistor at absolute zero", 5, {3, {1000, 0, 3000, 0}}, 5, -273.15L, {},
       Outcome::kPositiveInfinity},
      {"dt + tau = 0", 5, {0, {100, 0, 0, 1, -0.5, 1}}, 5, 25, {0, 25, 0.5L}, Outcome::kFinite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepHost h(plugin);
    h.Set(c.element, c.v, c.t);
    const UnderHost r = RunUnmasked([&] { h.Cal(c.mode, c.times); });
    EXPECT_EQ(r.refusal, 0u);
    EXPECT_EQ(r.controlAfter, r.controlBefore);
    // 0xBF covers the six exception flags (bits 0 to 5) and the error summary (bit 7), leaving out
    // the stack fault bit 6.
    EXPECT_EQ(r.statusAfter & 0xBF, 0) << "exception flags left pending";
    EXPECT_EQ(Classify(h.Out()), c.out);
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

TEST_F(SimulationDegenerate, OverPowerByAnInfinityIsReportedAsINF) {
  StepHost h(plugin);
  h.Set({0, {0, 1, 100}}, 5, 25);
  RunUnmasked([&] { h.Cal(5); });
  const std::u16string text = h.Text();
  // Guards the next line: on a shorter text size() - 4 would wrap and substr would throw.
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text.substr(text.size() - 4), u"INF;");
}

TEST_F(SimulationDegenerate, OperatingPointGivesInfinitiesOrNaNsWithoutAFault) {
  const struct Case {
    const char* name;
    Element element;
    long double v, t;
    Times times;
    // Expected class of the resistance. The varistor gives V / (k V^n): 0/0 for n = 5, 0/inf = 0
    // for n = -3. For kind 0 at T = 2, Ta = 1 the ratio is (1 - 2)/(1 - 1), hence -inf.
    Outcome out;
  } cases[] = {
      {"varistor at V = 0", {4, {10, 0, 5}}, 0, 25, {}, Outcome::kNaN},
      {"varistor at V = 0 with a negative whole n: 0 / inf", {4, {10, 0, -3}}, 0, 25, {}, Outcome::kFinite},
      {"1 + c a Ta = 0 above Ta", {0, {470, 0, -1e6}}, 0, 2, {0, 1}, Outcome::kNegativeInfinity},
      {"Ts = 0 at t = 0", {5, {200, 0, 0, 0, 0, 0, 0, 0}}, 0, 25, {}, Outcome::kFinite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OperaHost o(plugin);
    o.Set(c.element, c.v, c.t);
    const UnderHost r = RunUnmasked([&] { o.Cal(c.times); });
    EXPECT_EQ(r.refusal, 0u);
    EXPECT_EQ(r.controlAfter, r.controlBefore);
    EXPECT_EQ(r.statusAfter & 0xBF, 0);
    EXPECT_EQ(Classify(o.op.OpValues[0]), c.out);
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

}  // namespace
