// The x87 state of the host thread, as a host test sets and reads it around calls.
#pragma once

#include <cstdint>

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

inline void ClearExceptionFlags() { __asm__ __volatile__("fnclex"); }

// Clears pending flags first, so that unmasking does not fault on an old flag.
inline void SetControlWord(uint16_t cw) { __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(cw)); }

}  // namespace refhost
