// The module's own arithmetic runs in 80-bit precision with every x87 exception masked, so a
// degenerate value gives an infinity or a NaN instead of a fault with the lock held. Many
// 32-bit hosts run with exceptions unmasked (control word 0x1332). On every way out the guard
// gives the host back its control word and its exception flags as they were: the flags this
// call raised are cleared.
//
// Saving the whole environment (fnstenv/fldenv) costs more than a whole simulation step, so
// the common case keeps to the control and status words: flags that were clear at entry are
// cleared with fnclex; only when the host had flags set and the call added some is the
// environment rewritten.
#pragma once

#include <cstdint>

namespace kovrim {

inline constexpr uint16_t kModuleControlWord = 0x037F;  // 64-bit precision, nearest, all masked

class FpuGuard {
 public:
  FpuGuard() {
#if defined(__i386__) || defined(__x86_64__)
    __asm__ __volatile__("fnstcw %0" : "=m"(control_));
    __asm__ __volatile__("fnstsw %0" : "=m"(status_));
    // fldcw stalls the x87 pipeline: skipped when the host already runs with the module's
    // control word, and on the way out when the word in force is already the host's.
    if (control_ != kModuleControlWord) {
      const uint16_t module = kModuleControlWord;
      __asm__ __volatile__("fldcw %0" : : "m"(module));
    }
#endif
  }

  ~FpuGuard() { Restore(); }

  // Gives the host its control word and flags back; also called when a fault unwinds the call.
  void Restore() const {
#if defined(__i386__) || defined(__x86_64__)
    if ((status_ & kFlagBits) == 0) {
      __asm__ __volatile__("fnclex");
    } else {
      uint16_t now;
      __asm__ __volatile__("fnstsw %0" : "=m"(now));
      if ((now & kFlagBits) != (status_ & kFlagBits)) RestoreStatus();
    }
    uint16_t inForce;  // read again: a host callback (a report) may have changed it
    __asm__ __volatile__("fnstcw %0" : "=m"(inForce));
    if (inForce != control_) __asm__ __volatile__("fldcw %0" : : "m"(control_));
#endif
  }

  FpuGuard(const FpuGuard&) = delete;
  FpuGuard& operator=(const FpuGuard&) = delete;

 private:
  // Exception flags (bits 0 to 5), stack fault, summary and busy bits of the status word.
  static constexpr uint16_t kFlagBits = 0x80FF;

#if defined(__i386__) || defined(__x86_64__)
  void RestoreStatus() const {
    struct {
      uint32_t control, status, tag, ip, cs, dataOffset, dataSelector;
    } env;  // the protected-mode 32-bit environment
    __asm__ __volatile__("fnstenv %0" : "=m"(env));
    env.status = (env.status & ~uint32_t{kFlagBits}) | (status_ & kFlagBits);
    __asm__ __volatile__("fldenv %0" : : "m"(env));
  }
#endif

  uint16_t control_ = 0;
  uint16_t status_ = 0;
};

}  // namespace kovrim
