// One CalCompo call on host arrays, Win32-free: the six modes, the laws with their scales,
// the power, the destruction test and the heating. Every array access is checked; a bad
// index is refused (a Refusal) and what was written before it stays written.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/extended.h"
#include "host/host_array.h"
#include "kovrim.h"

namespace kovrim::sim {

// The host's calling modes; other values write nothing.
enum StepMode : uint16_t {
  kModeCurrentKeepVoltage = 1,  // OutValue := V
  kModeCurrent = 2,             // OutValue := I
  kModeZeroA = 3,
  kModeZeroB = 4,
  kModeStep = 5,
  kModeStatus = 6,
};

inline constexpr uint16_t kStepStatusDone = 4;

struct StepArguments {
  uint16_t mode = 0;
  HostArray<const TCompoRec> compos = HostArray<const TCompoRec>::ByValue(nullptr);
  HostArray<const TElemRec> elems = HostArray<const TElemRec>::ByValue(nullptr);
  int32_t elemIndex = 0;
  HostArray<TExtended> currents = HostArray<TExtended>::ByValue(nullptr);
  HostArray<TExtended> lastVoltages = HostArray<TExtended>::ByValue(nullptr);
  TExtended* outValue = nullptr;
  HostArray<TExtended> voltages = HostArray<TExtended>::ByValue(nullptr);
  int32_t branch = 0;
  HostArray<TExtended> temps = HostArray<TExtended>::ByValue(nullptr);
  // The call's time values in the host's slots, read where a law needs them (the varistor
  // needs none): a copy of each would cost an 80-bit store and load per step.
  const TExtendedSlot* simTime = nullptr;
  const TExtendedSlot* ambientTemp = nullptr;
  const TExtendedSlot* timeStep = nullptr;
  long double SimTime() const { return ReadExtended(*simTime); }
  long double AmbientTemp() const { return ReadExtended(*ambientTemp); }
  long double TimeStep() const { return ReadExtended(*timeStep); }
  char16_t* msgBuf = nullptr;
  int32_t msgMax = 0;
  void* stepStatus = nullptr;  // a 16-bit word, any alignment
};

// What only the destruction message needs; fetched only when a message is appended.
struct MessageSource {
  std::u16string_view (*text)(uint16_t index);               // LangText
  std::u16string_view (*decimalSeparator)(char16_t (&storage)[8]);
};

enum class StepResult {
  kDone,
  kUnknownKind,  // error 10 (modes 1 and 2) or 11 (mode 5); nothing written
};

// CalculateStep, the call itself, is in simulation/step_calculation.h.

}  // namespace kovrim::sim
