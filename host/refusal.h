// Refusals of bad arguments. Inside the DLL a refusal travels as a C++ exception; the export
// shell catches it after the lock and the call's buffers are released and raises the
// structured exception that the host sees. C++ exceptions never leave an export.
#pragma once

#include <cstdint>

#include "kovrim.h"

namespace kovrim {

struct Refusal {
  uint32_t code;  // KOVRIM_E_RANGE, KOVRIM_E_OVERFLOW, KOVRIM_E_CONVERT or KOVRIM_E_INTERNAL
};

[[noreturn]] inline void RefuseRange() { throw Refusal{KOVRIM_E_RANGE}; }
[[noreturn]] inline void RefuseOverflow() { throw Refusal{KOVRIM_E_OVERFLOW}; }
[[noreturn]] inline void RefuseConversion() { throw Refusal{KOVRIM_E_CONVERT}; }

// A length argument below the minimum an export needs.
inline void RequireAtLeast(int64_t value, int64_t minimum) {
  if (value < minimum) RefuseRange();
}

}  // namespace kovrim
