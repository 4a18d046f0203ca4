// The module's own arithmetic runs in 80-bit precision with every x87 exception masked, so a
// degenerate value gives an infinity or a NaN instead of a fault with the lock held. Many
// 32-bit hosts run with exceptions unmasked (control word 0x1332); the guard restores the
// caller's whole x87 environment (control word, and status flags as they were, so the flags
// this call raised are cleared) on every way out.
#pragma once

#include <cstdint>

namespace kovrim {

inline constexpr uint16_t kModuleControlWord = 0x037F;  // 64-bit precision, nearest, all masked

class FpuGuard {
 public:
  FpuGuard() {
#if defined(__i386__) || defined(__x86_64__)
    __asm__ __volatile__("fnstenv %0" : "=m"(env_));  // also masks all exceptions
    const uint16_t cw = kModuleControlWord;
    __asm__ __volatile__("fldcw %0" : : "m"(cw));
#endif
  }
  ~FpuGuard() {
#if defined(__i386__) || defined(__x86_64__)
    __asm__ __volatile__("fldenv %0" : : "m"(env_));
#endif
  }
  FpuGuard(const FpuGuard&) = delete;
  FpuGuard& operator=(const FpuGuard&) = delete;

 private:
  uint8_t env_[28];  // protected-mode 32-bit x87 environment
};

}  // namespace kovrim
