// Refusals of bad arguments. A function that can refuse returns a Refusal (code 0: none), and
// its caller passes a refusal on before it does or writes anything more (KOVRIM_PASS_ON); the
// export shell raises the structured exception that the host sees once the lock and the
// call's buffers are released. The module throws no C++ exception: in a DLL linked with its
// run-time, that run-time keeps a semaphore, a TLS index and memory per load that no unload
// gives back.
#pragma once

#include <cstdint>

#include "kovrim.h"

namespace kovrim {

struct [[nodiscard]] Refusal {
  uint32_t code = 0;  // KOVRIM_E_RANGE, KOVRIM_E_OVERFLOW, KOVRIM_E_CONVERT, a host fault's, or 0
  explicit operator bool() const { return code != 0; }
};

inline constexpr Refusal kAccepted{};

inline Refusal RefuseRange() { return {KOVRIM_E_RANGE}; }
inline Refusal RefuseOverflow() { return {KOVRIM_E_OVERFLOW}; }
inline Refusal RefuseConversion() { return {KOVRIM_E_CONVERT}; }

// A length argument below the minimum an export needs.
inline Refusal RequireAtLeast(int64_t value, int64_t minimum) {
  return value < minimum ? RefuseRange() : kAccepted;
}

}  // namespace kovrim

// Returns from the calling function with the refusal of `expression`, if it has one.
#define KOVRIM_PASS_ON(expression)                                    \
  do {                                                                \
    if (const ::kovrim::Refusal kovrimRefusal_ = (expression)) return kovrimRefusal_; \
  } while (false)
