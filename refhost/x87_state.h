// The x87 state of the host thread, as a host test sets and reads it around calls.
#pragma once

#include <cstdint>

#include "host/fpu_guard.h"

namespace refhost {

inline uint16_t ControlWord() {
  uint16_t cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}

inline uint16_t StatusWord() {
  uint16_t sw;
  __asm__ __volatile__("fnstsw %0" : "=m"(sw));
  return sw;
}

// The exception flags (bits 0 to 5 of the status word).
inline uint16_t ExceptionFlags() { return StatusWord() & 0x3F; }

// The tag word: two bits per register, 0xFFFF when the register stack is empty. fnstenv masks
// every exception after it stores; fldenv of what it stored gives the control word back.
inline uint16_t TagWord() {
  kovrim::X87Environment env;
  __asm__ __volatile__("fnstenv %0\n\tfldenv %0" : "+m"(env));
  return static_cast<uint16_t>(env.tag);
}

inline void ClearExceptionFlags() { __asm__ __volatile__("fnclex"); }

// Sets exactly `flags` (bits 0 to 5) as raised; only flags whose exceptions are masked, or the
// next floating-point instruction faults.
inline void SetExceptionFlags(uint16_t flags) {
  kovrim::X87Environment env;
  __asm__ __volatile__("fnstenv %0" : "=m"(env));
  env.status = (env.status & ~0x3Fu) | (flags & 0x3Fu);
  __asm__ __volatile__("fldenv %0" : : "m"(env));
}

// Clears pending flags first, so that unmasking does not fault on an old flag.
inline void SetControlWord(uint16_t cw) { __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(cw)); }

}  // namespace refhost
