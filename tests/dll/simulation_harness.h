// The host side of CalCompo and CalOpera calls for the simulation tests: arrays of three
// entries filled with a canary byte, the element and the branch in the middle (index 1), so
// that a write to a neighbour or past an entry shows up as a changed canary.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "refhost/host_arrays.h"
#include "refhost/plugin.h"

namespace simtest {

using namespace refhost;

inline constexpr uint8_t kCanary = 0xA5;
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

class StepHost {
 public:
  explicit StepHost(const Plugin& plugin, int32_t count = 3)
      : plugin_(plugin), compos(count, kCanary), elems(count, kCanary), voltages(count, kCanary),
        currents(count, kCanary), lastVoltages(count, kCanary), temps(count, kCanary) {
    std::memset(&out, kCanary, sizeof out);
    std::memset(&status, kCanary, sizeof status);
    msg.assign(msgCapacity + 1, u'\0');
    for (int32_t i = 0; i < count; ++i) {  // instance i is "Res" i
      SetField(compos[i].Name, u"Res");
      compos[i].Number = static_cast<uint16_t>(i);
    }
  }

  void Set(const Element& e, long double v, long double t) {
    elems[kIndex] = MakeElement(e);
    SetExtended(voltages[kIndex], v);
    SetExtended(temps[kIndex], t);
  }

  uint8_t Cal(uint32_t mode, const Times& times = {}, uint32_t lang = 9,
              int32_t elemIndex = kIndex, int32_t branch = kIndex) {
    return plugin_.Api().CalCompo(mode, compos.Variable(), elems.Variable(), lang, 0xDEAD0005,
                                  elemIndex, currents.Variable(), lastVoltages.Variable(), &out,
                                  voltages.Variable(), branch, 0xDEAD0012, temps.Variable(),
                                  ExtendedSlot(times.simTime), ExtendedSlot(times.ambient),
                                  ExtendedSlot(times.timeStep), 0xDEAD0017,
                                  reinterpret_cast<wchar_t*>(msg.data()), msgMax, 0xDEAD0020,
                                  &status, TUnused8{{0xDEAD0022, 0xDEAD0023}});
  }

  long double Out() const { return GetExtended(out); }
  long double Current() { return GetExtended(currents[kIndex]); }
  long double LastVoltage() { return GetExtended(lastVoltages[kIndex]); }
  long double Temp() { return GetExtended(temps[kIndex]); }
  std::u16string Text() const { return std::u16string(msg.data()); }

  const Plugin& plugin_;
  HostArrayOf<TCompoRec> compos;
  HostArrayOf<TElemRec> elems;
  HostArrayOf<TExtended> voltages, currents, lastVoltages, temps;
  TExtended out;
  uint16_t status;
  int32_t msgCapacity = 400;
  int32_t msgMax = 400;
  std::vector<char16_t> msg;
};

// A snapshot of every byte a call may touch; Expect* compare against it.
struct Snapshot {
  explicit Snapshot(StepHost& h)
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

inline void ExpectOnly(StepHost& h, const Snapshot& before, const Writes& w) {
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

class OperaHost {
 public:
  explicit OperaHost(const Plugin& plugin)
      : plugin_(plugin), elems(3, kCanary), voltages(3, kCanary), temps(3, kCanary) {
    std::memset(&op, kCanary, sizeof op);
  }
  void Set(const Element& e, long double v, long double t) {
    elems[kIndex] = MakeElement(e);
    SetExtended(voltages[kIndex], v);
    SetExtended(temps[kIndex], t);
  }
  uint8_t Cal(const Times& times = {}, int32_t elemIndex = kIndex, int32_t branch = kIndex,
              uint32_t lang = 9) {
    return plugin_.Api().CalOpera(0xDEAD0001, elems.Variable(), voltages.Variable(), 0xDEAD0004,
                                  lang, 0xDEAD0006, elemIndex, 0xDEAD0008, &op, branch,
                                  0xDEAD0011, ExtendedSlot(times.simTime),
                                  ExtendedSlot(times.ambient), TUnused24{{1, 2, 3, 4, 5, 6}},
                                  temps.Variable());
  }
  const Plugin& plugin_;
  HostArrayOf<TElemRec> elems;
  HostArrayOf<TExtended> voltages, temps;
  TOperaRec op;
};

}  // namespace simtest
