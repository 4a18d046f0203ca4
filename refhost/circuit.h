// A host's records for calculated circuit elements: instances, their elements, the four
// simulation-value arrays, the output value, the message buffer and the status word, laid
// out as the host does, with the one CalCompo call and the one CalOpera call on them. The
// sample circuit, the simulation driver and the simulation tests are all built on it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "kovrim.h"
#include "refhost/canary.h"
#include "refhost/host_arrays.h"
#include "refhost/plugin.h"

namespace refhost {

// The arguments of a call that are not the circuit's own arrays.
struct CircuitCall {
  uint32_t lang = 9;
  int32_t elemIndex = 0;
  int32_t branch = 0;
  long double simTime = 0.0L;
  long double ambient = 25.0L;
  long double timeStep = 1e-3L;
};

class Circuit {
 public:
  // `count` entries in every array; with `canary`, every byte starts as kCanaryByte, so that
  // a write to a neighbour or past an entry shows. Instance i is named "Res" i.
  explicit Circuit(int32_t count = 1, int32_t msgMax = 400, bool canary = false)
      : compos(count, canary ? kCanaryByte : 0), elems(count, canary ? kCanaryByte : 0),
        voltages(count, canary ? kCanaryByte : 0), currents(count, canary ? kCanaryByte : 0),
        lastVoltages(count, canary ? kCanaryByte : 0), temps(count, canary ? kCanaryByte : 0),
        msgMax(msgMax), msg(static_cast<size_t>(msgMax < 0 ? 0 : msgMax) + 1, u'\0') {
    std::memset(&out, canary ? kCanaryByte : 0, sizeof out);
    std::memset(&status, canary ? kCanaryByte : 0, sizeof status);
    for (int32_t i = 0; i < count; ++i) {
      SetField(compos[i].Name, u"Res");
      compos[i].Number = static_cast<uint16_t>(i);
    }
  }

  // The slots the module does not read carry marks of their own, so that a read of one
  // would show in a result.
  uint8_t CalCompo(const Exports& api, uint32_t mode, const CircuitCall& call) {
    return api.CalCompo(mode, compos.Variable(), elems.Variable(), call.lang, 0xDEAD0005,
                        call.elemIndex, currents.Variable(), lastVoltages.Variable(), &out,
                        voltages.Variable(), call.branch, 0xDEAD0012, temps.Variable(),
                        ExtendedSlot(call.simTime), ExtendedSlot(call.ambient),
                        ExtendedSlot(call.timeStep), 0xDEAD0017,
                        reinterpret_cast<wchar_t*>(msg.data()), msgMax, 0xDEAD0020, &status,
                        TUnused8{{0xDEAD0022, 0xDEAD0023}});
  }

  uint8_t CalOpera(const Exports& api, TOperaRec* op, const CircuitCall& call) {
    return api.CalOpera(0xDEAD0001, elems.Variable(), voltages.Variable(), 0xDEAD0004,
                        call.lang, 0xDEAD0006, call.elemIndex, 0xDEAD0008, op, call.branch,
                        0xDEAD0011, ExtendedSlot(call.simTime), ExtendedSlot(call.ambient),
                        TUnused24{{1, 2, 3, 4, 5, 6}}, temps.Variable());
  }

  HostArrayOf<TCompoRec> compos;
  HostArrayOf<TElemRec> elems;
  HostArrayOf<TExtended> voltages, currents, lastVoltages, temps;
  TExtended out;
  uint16_t status;
  int32_t msgMax;
  std::vector<char16_t> msg;  // msgMax + 1 units
};

}  // namespace refhost
