// CalOpera: the record cleared exactly as the host expects, then the resistance; refusals come
// after the clearing; the voltage array is read for the varistor only.
#include "refhost/seh.h"
#include "simulation_harness.h"

using namespace simtest;

namespace {

// Drives CalOpera through OperaHost and compares the resulting record byte for byte with one built
// by hand. The expected record starts as canaries, takes the cleared values and then the
// resistance in its first value, so a write outside those fields shows up. With resistance 0 the
// same record serves the kinds that get no resistance and the refused calls, which shows that the
// clearing comes before the index checks.
class SimulationOpera : public ::testing::Test {
 protected:
  Plugin plugin;
};

// The record after clearing, over a record full of canaries: the host's bytes 66 to 71 and
// 84 to 87 keep the canary.
TOperaRec ClearedOverCanaries(double resistance) {
  TOperaRec r;
  std::memset(&r, kCanary, sizeof r);
  for (double& v : r.OpValues) v = 0.0;
  r.OpValues[0] = resistance;
  r.AuxWord = 0;
  r.AuxValueA = 0.0;
  r.AuxIndexA = -1;
  r.AuxValueB = 0.0;
  r.AuxIndexB = -1;
  return r;
}

// The two vector checks repeat part of the memcmp, so that a failure prints which of the host's
// bytes were overwritten.
void ExpectRecord(const TOperaRec& got, const TOperaRec& want) {
  EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
  EXPECT_EQ(std::vector<uint8_t>(got.HostBytes66, got.HostBytes66 + 6),
            std::vector<uint8_t>(6, kCanary));
  EXPECT_EQ(std::vector<uint8_t>(got.HostBytes84, got.HostBytes84 + 4),
            std::vector<uint8_t>(4, kCanary));
}

TEST_F(SimulationOpera, RecordIsClearedAndOnlyTheResistanceWritten) {
  const struct Case {
    const char* name;
    Element element;
    double resistance;
  } cases[] = {
      {"standard at ambient", {0, {470, 1, 100}}, 470},
      {"thermistor at ambient", {3, {10000, 1, 3950}}, 10000},
      {"ramp up past Ts", {5, {200, 1, 100, 0, 0, 0, 1, 0}}, 200},
      {"ramp down at t = 0 is Rt", {5, {200, 1, 100, 0, 0, 0, 100, 1.0}}, 200},
      {"R0 = 0 is 0", {0, {0, 1, 100}}, 0},
      {"kind 23 stays cleared", {23, {470, 1, 100}}, 0},
      {"kind 1 stays cleared", {1, {470, 1, 100}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OperaHost o(plugin);
    o.Set(c.element, 5, 25);
    const auto elems = o.elems.Bytes();
    const auto temps = o.temps.Bytes();
    // The time is 3 for the ramp up alone, past its par[6] of 1; the ramp down, the row with
    // par[7] = 1.0, is taken at its start.
    EXPECT_EQ(o.Cal({c.element.kind == 5 && c.element.par[7] != 1.0 ? 3.0L : 0.0L, 25}), 0);
    ExpectRecord(o.op, ClearedOverCanaries(c.resistance));
    EXPECT_EQ(o.elems.Bytes(), elems);
    EXPECT_EQ(o.temps.Bytes(), temps);
  }
}

TEST_F(SimulationOpera, StandardAtHundredPpmUsesTheStepScale) {
  OperaHost o(plugin);
  o.Set({0, {470, 0, 100}}, 0, 125);
  o.Cal({0, 25});
  // The scale is a ratio of two factors, 1 + 100e-6 * 125 = 1.0125 and 1 + 100e-6 * 25 = 1.0025,
  // which gives about 474.688 ohm. A single factor for the difference of 100 degrees would give
  // 474.7.
  EXPECT_REL(static_cast<long double>(o.op.OpValues[0]), 470 * 1.0125L / 1.0025L);
}

TEST_F(SimulationOpera, VoltageArrayIsReadForTheVaristorOnly) {
  for (uint16_t kind : {uint16_t{0}, uint16_t{3}, uint16_t{5}, uint16_t{23}}) {
    SCOPED_TRACE(kind);
    OperaHost o(plugin);
    o.Set({kind, {470, 0, 100, 0, 0, 0, 1, 0}}, 5, 25);
    o.voltages.Resize(0);
    // Zero from Refused means that no exception was raised, although there is no voltage entry to
    // read.
    EXPECT_EQ(Refused([&] { o.Cal({2, 25}); }), 0u);
  }
  OperaHost o(plugin);
  o.Set({4, {10, 0, 5}}, 2, 25);
  o.temps.Resize(0);  // and the temperature array is not read for it
  EXPECT_EQ(Refused([&] { o.Cal(); }), 0u);
  // The varistor's current is 10 * 2^5 = 320 A, so its resistance is 2 / 320 = 0.00625 ohm.
  EXPECT_EQ(o.op.OpValues[0], 0.00625);
}

// Each row breaks one index and leaves the others at kIndex, so the refusal can come from that
// index alone.
TEST_F(SimulationOpera, BadIndexesAreRefusedAfterTheRecordIsCleared) {
  const struct Case {
    const char* name;
    uint16_t kind;
    int32_t elemIndex, branch, compoIndex;
  } cases[] = {
      {"ElemIndex past the array", 0, 3, kIndex, kIndex},
      {"negative ElemIndex", 0, -1, kIndex, kIndex},
      {"CompoIndex past Temps", 0, kIndex, kIndex, 3},
      {"negative CompoIndex, thermistor", 3, kIndex, kIndex, -5},
      {"CompoIndex past Temps, kind 5", 5, kIndex, kIndex, 3},
      {"Branch past Voltages, varistor", 4, kIndex, 3, kIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OperaHost o(plugin);
    o.Set({c.kind, {10, 0, 5, 0, 0, 0, 1, 0}}, 2, 25);
    o.elems[kIndex].CompoIndex = c.compoIndex;
    EXPECT_EQ(Refused([&] { o.Cal({}, c.elemIndex, c.branch); }), KOVRIM_E_RANGE);
    ExpectRecord(o.op, ClearedOverCanaries(0));
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

}  // namespace
