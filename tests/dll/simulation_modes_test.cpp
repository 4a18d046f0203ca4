// What each CalCompo mode writes and nothing more, the kinds it refuses to calculate, the
// range refusals with what stays written before them.
#include "refhost/host_window.h"
#include "refhost/seh.h"
#include "simulation_harness.h"

using namespace simtest;

namespace {

// Runs CalCompo on a prepared StepHost and compares the host with a snapshot taken just before the
// call, so that an unexpected write fails as surely as a missing one. Each case states its
// permitted writes as a Writes value, which ExpectOnly holds against the snapshot; separate checks
// then look at the values written. The order matters: set the host up, take the snapshot, call,
// compare. The refusal cases take the same path, with Refused turning the raised exception into a
// code.
const Element kStandard{0, {100, 0, 0, 0, 0, 0}};  // 100 ohm, no rating, no cooling
const Element kChain{23, {100, 0, 100, 1, 1, 1, 1, 1}};

// Compares bytes, since -0 equals 0 as a number but has its sign bit set and would pass a numeric
// test.
bool IsPositiveZero(const TExtended& e) {
  const TExtended zero{};
  return std::memcmp(&e, &zero, sizeof e) == 0;
}

class SimulationModes : public ::testing::Test {
 protected:
  Plugin plugin;
};

TEST_F(SimulationModes, ModesWithoutArithmeticWriteExactlyTheirTable) {
  struct Case {
    uint32_t mode;
    bool zeroOut;
    bool status;
  } cases[] = {
      {3, true, false},       {4, true, false},  {6, false, true},  {0, false, false},
      {7, false, false},      {65535, false, false},
      {0x00010003, true, false},  // only the low half of the slot is the mode
      {0x00050000, false, false},
  };
  // Both kinds go through the same table: even kind 23, which modes 1, 2 and 5 turn down, must
  // give result 0 here.
  for (const Element& e : {kStandard, kChain}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << e.kind << " mode " << c.mode);
      StepHost h(plugin);
      h.Set(e, 5, 25);
      const CircuitSnapshot before(h);
      EXPECT_EQ(h.Cal(c.mode), 0);
      Writes w;
      w.out = c.zeroOut;
      w.status = c.status;
      ExpectOnly(h, before, w);
      if (c.zeroOut) {
        EXPECT_TRUE(IsPositiveZero(h.out));
      }
      if (c.status) {
        EXPECT_EQ(h.status, 4);
      }
    }
  }
}

TEST_F(SimulationModes, CalculatingModesWriteTheirEntriesOnly) {
  const long double v = 5;
  // With 5 V over 100 ohm the law's current is 0.05 A. Mode 1 gives the voltage back in out, modes
  // 2 and 5 the current; modes 1 and 2 also store the last voltage, while mode 5 writes the status
  // instead.
  const struct Case {
    uint32_t mode;
    long double out;
    Writes w;
  } cases[] = {
      {1, v, {true, false, true, true, false, false}},
      {2, v / 100, {true, false, true, true, false, false}},
      {5, v / 100, {true, true, true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    StepHost h(plugin);
    h.Set(kStandard, v, 25);
    const CircuitSnapshot before(h);
    EXPECT_EQ(h.Cal(c.mode), 0);
    ExpectOnly(h, before, c.w);
    EXPECT_REL(h.Out(), c.out);
    EXPECT_REL(h.Current(), v / 100);
    if (c.w.lastVoltage) {
      EXPECT_EQ(h.LastVoltage(), v);
    }
    if (c.w.status) {
      EXPECT_EQ(h.status, 4);
    }
  }
}

TEST_F(SimulationModes, KindsNotCalculatedHereAreErrorsTenAndElevenWithNothingWritten) {
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  const struct Case {
    uint32_t mode;
    uint8_t result;
    const char16_t* report;
  } cases[] = {
      {1, 1, u"0101;Kovrim.dll; Else, error = 10"},
      {2, 1, u"0101;Kovrim.dll; Else, error = 10"},
      {5, 1, u"0101;Kovrim.dll; Else, error = 11"},
      {3, 0, nullptr},
      {4, 0, nullptr},
      {6, 0, nullptr},
  };
  for (uint16_t kind : {uint16_t{1}, uint16_t{2}, uint16_t{23}, uint16_t{6}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " mode " << c.mode);
      // Drops the messages of the case before, so that the exact comparison below sees this call's
      // report alone.
      window.Clear();
      StepHost h(plugin);
      Element e = kChain;
      e.kind = kind;
      h.Set(e, 5, 25);
      const CircuitSnapshot before(h);
      EXPECT_EQ(h.Cal(c.mode), c.result);
      // Modes 3 and 4 succeed and zero out, as the first test shows for kind 23, so the check for
      // no writes belongs to the error cases.
      if (c.report) {
        EXPECT_EQ(window.Reports(), std::vector<std::u16string>{c.report});
        ExpectOnly(h, before, {});
      } else {
        EXPECT_TRUE(window.Messages().empty());
      }
      EXPECT_TRUE(plugin.LockIsFree());
    }
  }
}

// A range refusal: which array is too short, in which mode, and what stays written.
struct RefusalCase {
  const char* name;
  uint32_t mode;
  int32_t elemIndex, branch;
  // Names the array emptied before the call; with kNone the arrays keep their length and the index
  // itself is out of range.
  enum Short { kNone, kElems, kVoltages, kCurrents, kLastVoltages, kTemps, kCompos } shortArray;
  Writes kept;
};

// The kept writes show the order inside a call: voltage and temperature are read before anything
// is written, then come out, the last voltage and the current. With Currents empty, mode 2 keeps
// out and the last voltage, while mode 5 keeps out alone, so its status is written after the
// current.
TEST_F(SimulationModes, BadIndexesAreRefusedKeepingEarlierWrites) {
  const RefusalCase cases[] = {
      {"ElemIndex past the array, mode 6", 6, 3, kIndex, RefusalCase::kNone, {}},
      {"ElemIndex past the array, mode 0", 0, 3, kIndex, RefusalCase::kNone, {}},
      {"negative ElemIndex, mode 3", 3, -1, kIndex, RefusalCase::kNone, {}},
      {"empty element array, mode 7", 7, 0, kIndex, RefusalCase::kElems, {}},
      {"Branch past Voltages", 1, kIndex, 3, RefusalCase::kNone, {}},
      {"negative Branch", 5, kIndex, -1, RefusalCase::kNone, {}},
      {"empty Voltages", 2, kIndex, kIndex, RefusalCase::kVoltages, {}},
      {"empty Temps", 1, kIndex, kIndex, RefusalCase::kTemps, {}},
      {"empty Temps in mode 5", 5, kIndex, kIndex, RefusalCase::kTemps, {}},
      {"empty LastVoltages, mode 1", 1, kIndex, kIndex, RefusalCase::kLastVoltages,
       {true, false, false, false, false, false}},
      {"empty Currents, mode 2", 2, kIndex, kIndex, RefusalCase::kCurrents,
       {true, false, false, true, false, false}},
      {"empty Currents, mode 5", 5, kIndex, kIndex, RefusalCase::kCurrents,
       {true, false, false, false, false, false}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    StepHost h(plugin);
    h.Set(kStandard, 5, 25);
    switch (c.shortArray) {
      case RefusalCase::kElems: h.elems.Resize(0); break;
      case RefusalCase::kVoltages: h.voltages.Resize(0); break;
      case RefusalCase::kCurrents: h.currents.Resize(0); break;
      case RefusalCase::kLastVoltages: h.lastVoltages.Resize(0); break;
      case RefusalCase::kTemps: h.temps.Resize(0); break;
      default: break;
    }
    // Taken after the resize, so that the shortened array belongs to the starting state and does
    // not count as a write.
    const CircuitSnapshot before(h);
    EXPECT_EQ(Refused([&] { h.Cal(c.mode, {}, 9, c.elemIndex, c.branch); }), KOVRIM_E_RANGE);
    ExpectOnly(h, before, c.kept);
    // In mode 1 out holds 0.05 here and not the 5 of a completed call: the current goes in first,
    // and the voltage replaces it only once LastVoltages has been passed.
    if (c.kept.out) {
      EXPECT_REL(h.Out(), 5.0L / 100);  // the law's current
    }
    if (c.kept.lastVoltage) {
      EXPECT_EQ(h.LastVoltage(), 5);
    }
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

TEST_F(SimulationModes, CompoIndexPastTheTemperatureArrayIsRefused) {
  StepHost h(plugin);
  Element e = kStandard;
  h.Set(e, 5, 25);
  h.elems[kIndex].CompoIndex = 3;
  const CircuitSnapshot before(h);
  // Mode 2 needs the temperature that CompoIndex selects, so index 3 is refused before out is
  // written.
  EXPECT_EQ(Refused([&] { h.Cal(2); }), KOVRIM_E_RANGE);
  ExpectOnly(h, before, {});
  // Mode 6 reads CompoIndex but does not use it.
  EXPECT_EQ(h.Cal(6), 0);
  EXPECT_EQ(h.status, 4);
}

}  // namespace
