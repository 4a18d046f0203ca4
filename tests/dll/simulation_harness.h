// The host side of CalCompo and CalOpera calls for the simulation tests: arrays of three
// entries filled with a canary byte, the element and the branch in the middle (index 1), so
// that a write to a neighbour or past an entry shows up as a changed canary.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "refhost/circuit.h"

namespace simtest {

using namespace refhost;

inline constexpr uint8_t kCanary = kCanaryByte;
inline constexpr int32_t kIndex = 1;  // element, branch and instance under test

inline long double Rel(long double got, long double want) {
  if (got == want) return 0.0L;
  return std::fabs(got - want) / std::fabs(want);
}
#define EXPECT_REL(got, want) EXPECT_LE(::simtest::Rel((got), (want)), 1e-15L) << "got " << (double)(got) << " want " << (double)(want)

struct Element {
  uint16_t kind = 0;
  double par[8] = {};
};

inline TElemRec MakeElement(const Element& e, int32_t compoIndex = kIndex) {
  TElemRec r;
  std::memset(&r, kCanary, sizeof r);
  r.ElemKind = e.kind;
  r.CompoIndex = compoIndex;
  for (int i = 0; i < 8; ++i) r.ParVal[i] = e.par[i];
  return r;
}

struct Times {
  long double simTime = 0.0L;
  long double ambient = 25.0L;
  long double timeStep = 1e-3L;
};

// The circuit with canaries everywhere and 400 units of message buffer.
class StepHost : public Circuit {
 public:
  explicit StepHost(const Plugin& plugin, int32_t count = 3)
      : Circuit(count, kMsgCapacity, /*canary=*/true), plugin_(plugin) {}

  void Set(const Element& e, long double v, long double t) {
    elems[kIndex] = MakeElement(e);
    SetExtended(voltages[kIndex], v);
    SetExtended(temps[kIndex], t);
  }

  uint8_t Cal(uint32_t mode, const Times& times = {}, uint32_t lang = 9,
              int32_t elemIndex = kIndex, int32_t branch = kIndex) {
    return CalCompo(plugin_.Api(), mode,
                    {lang, elemIndex, branch, times.simTime, times.ambient, times.timeStep});
  }

  long double Out() const { return GetExtended(out); }
  long double Current() { return GetExtended(currents[kIndex]); }
  long double LastVoltage() { return GetExtended(lastVoltages[kIndex]); }
  long double Temp() { return GetExtended(temps[kIndex]); }
  std::u16string Text() const { return std::u16string(msg.data()); }

  static constexpr int32_t kMsgCapacity = 400;
  const Plugin& plugin_;
};

// A snapshot of every byte a call may touch; Expect* compare against it.
struct CircuitSnapshot {
  explicit CircuitSnapshot(StepHost& h)
      : compos(h.compos.Bytes()), elems(h.elems.Bytes()), voltages(h.voltages.Bytes()),
        currents(h.currents.Bytes()), lastVoltages(h.lastVoltages.Bytes()),
        temps(h.temps.Bytes()), out(h.out), status(h.status), msg(h.msg) {}
  std::vector<uint8_t> compos, elems, voltages, currents, lastVoltages, temps;
  TExtended out;
  uint16_t status;
  std::vector<char16_t> msg;
};

// Which entries a call wrote; every other byte must still be what the snapshot holds.
struct Writes {
  bool out = false, status = false, current = false, lastVoltage = false, temp = false,
       msg = false;
};

inline std::vector<uint8_t> WithoutEntry(std::vector<uint8_t> bytes, int32_t index) {
  bytes.erase(bytes.begin() + 8 + 10 * index, bytes.begin() + 8 + 10 * (index + 1));
  return bytes;
}

inline void ExpectOnly(StepHost& h, const CircuitSnapshot& before, const Writes& w) {
  EXPECT_EQ(h.compos.Bytes(), before.compos);
  EXPECT_EQ(h.elems.Bytes(), before.elems);
  EXPECT_EQ(h.voltages.Bytes(), before.voltages);
  auto check = [](const HostArrayOf<TExtended>& a, const std::vector<uint8_t>& b, bool written,
                  const char* name) {
    if (written)
      EXPECT_EQ(WithoutEntry(a.Bytes(), kIndex), WithoutEntry(b, kIndex)) << name;
    else
      EXPECT_EQ(a.Bytes(), b) << name;
  };
  check(h.currents, before.currents, w.current, "Currents");
  check(h.lastVoltages, before.lastVoltages, w.lastVoltage, "LastVoltages");
  check(h.temps, before.temps, w.temp, "Temps");
  if (!w.out) {
    EXPECT_EQ(std::memcmp(&h.out, &before.out, sizeof h.out), 0) << "OutValue";
  }
  if (!w.status) {
    EXPECT_EQ(h.status, before.status) << "StepStatus";
  }
  if (!w.msg) {
    EXPECT_EQ(h.msg, before.msg) << "MsgBuf";
  }
}

// The circuit's CalOpera side, with a canary-filled operating-point record.
class OperaHost : public Circuit {
 public:
  explicit OperaHost(const Plugin& plugin) : Circuit(3, 0, /*canary=*/true), plugin_(plugin) {
    std::memset(&op, kCanary, sizeof op);
  }
  void Set(const Element& e, long double v, long double t) {
    elems[kIndex] = MakeElement(e);
    SetExtended(voltages[kIndex], v);
    SetExtended(temps[kIndex], t);
  }
  uint8_t Cal(const Times& times = {}, int32_t elemIndex = kIndex, int32_t branch = kIndex,
              uint32_t lang = 9) {
    return CalOpera(plugin_.Api(), &op,
                    {lang, elemIndex, branch, times.simTime, times.ambient, times.timeStep});
  }
  const Plugin& plugin_;
  TOperaRec op;
};

}  // namespace simtest
