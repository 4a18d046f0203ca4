// One valid call of every locked export on records of its own, in cases that each name one
// pointer argument the case may replace: the fault tests pass bad addresses there, the stack
// tests the valid ones.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "refhost/plugin.h"

namespace refhost {

// The records of one valid call of every export; a case replaces one pointer argument.
struct Records {
  HWND window;
  ModuleList modules;
  wchar_t text[512] = {};
  HostArrayOf<TCompoRec> compos{1};
  HostArrayOf<TElemRec> elems{2};
  HostArrayOf<TElemRec> initElems{2};  // InitParCompo's, apart from the element of the step
  HostArrayOf<TExtended> voltages{1}, currents{1}, lastVoltages{1}, temps{1};
  HostArrayOf<double> values{10};
  TExtended out{}, lineA{}, lineB{};
  uint8_t endFlag = 0;
  uint16_t status = 0, slot = 0, counter = 0;
  wchar_t msg[401] = {};
  TOperaRec op{};
  void* bitmap = nullptr;
  TVisualRec visual{};

  Records(const Plugin& plugin, HWND hostWindow) : window(hostWindow) {
    modules.Add(u"numlib.dll", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(plugin.MathLibrary())));
    modules.Commit();
    compos[0].Kind = rkVariable;  // TypeCompoVisual writes its control
    SetField(compos[0].ParText[0], u"1k");
    SetField(compos[0].ParText[1], u"0.25");
    SetField(compos[0].ParText[3], u"50");
    SetField(compos[0].ParText[4], u"false");
    for (int i = 0; i < 10; ++i) values[i] = 1.0 + i;
    // A standard element far above its power rating: the step writes a destruction message.
    elems[0].ElemKind = KOVRIM_ELEM_STANDARD;
    elems[0].CompoIndex = 0;
    const double par[8] = {1000.0, 0.001, 0.0, 2.0, 10.0, 0.01, 0.0, 0.0};
    std::memcpy(elems[0].ParVal, par, sizeof par);
    // A varistor, the one kind whose operating point reads the voltage.
    elems[1].ElemKind = KOVRIM_ELEM_VARISTOR;
    elems[1].CompoIndex = 0;
    const double varistor[8] = {0.001, 5.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    std::memcpy(elems[1].ParVal, varistor, sizeof varistor);
    SetExtended(voltages[0], 5.0L);
    SetExtended(temps[0], 25.0L);
  }
};

// A pointer argument as the case passes it: the valid one, or the bad address.
struct Pick {
  void* bad;
  bool valid;
  template <class T>
  T* operator()(T* good) const { return valid ? good : static_cast<T*>(bad); }
};

struct PointerCase {
  const char* call;
  const char* argument;
  uint32_t nullCode;  // a null array variable is an empty array: refused, not a fault
  std::function<void(const Exports&, Records&, const Pick&)> run;
};

inline const Pick kValidPointer{nullptr, true};

// Every case, in the order of the exports; an export with several pointer arguments has a
// case for each.
std::vector<PointerCase> PointerCases();

}  // namespace refhost
