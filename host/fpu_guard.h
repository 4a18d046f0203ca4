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

// The protected-mode 32-bit environment that fnstenv stores and fldenv loads.
struct X87Environment {
  uint32_t control, status, tag, ip, cs, dataOffset, dataSelector;
};
inline constexpr uint16_t kX87AllEmpty = 0xFFFF;  // tag word: every register empty

// Marks all eight x87 registers empty, the control word and flags as they are. For the module's
// own catch of a fault in a host function: the function may have left operands on the stack,
// and the module's caller of it has none there (every register is free across a call).
inline void EmptyX87RegisterStack() {
#if defined(__i386__) || defined(__x86_64__)
  X87Environment env;
  __asm__ __volatile__("fnstenv %0" : "=m"(env));
  env.tag |= kX87AllEmpty;
  __asm__ __volatile__("fldenv %0" : : "m"(env));
#endif
}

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

  // Gives the host its control word and flags back on the ordinary ways out.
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

  // Puts the module's control word in force again after a host callback ran under the host's.
  void Resume() const {
#if defined(__i386__) || defined(__x86_64__)
    const uint16_t module = kModuleControlWord;
    __asm__ __volatile__("fldcw %0" : : "m"(module));
#endif
  }

  // When a fault unwinds the call: besides the control word and the flags, an empty register
  // stack (all eight tags empty, the stack top as at entry), as a stdcall callee is entered
  // with. The fault may have struck with the module's operands still on the stack; left
  // there, they would shrink the stack of every later calculation until it overflows to NaN.
  void RestoreAfterFault() const {
#if defined(__i386__) || defined(__x86_64__)
    X87Environment env;
    __asm__ __volatile__("fnstenv %0" : "=m"(env));
    env.control = (env.control & 0xFFFF0000u) | control_;
    env.status = (env.status & 0xFFFF0000u) | status_;
    env.tag = (env.tag & 0xFFFF0000u) | kX87AllEmpty;
    __asm__ __volatile__("fldenv %0" : : "m"(env));
#endif
  }

  FpuGuard(const FpuGuard&) = delete;
  FpuGuard& operator=(const FpuGuard&) = delete;

 private:
  // Exception flags (bits 0 to 5), stack fault, summary and busy bits of the status word.
  static constexpr uint16_t kFlagBits = 0x80FF;

#if defined(__i386__) || defined(__x86_64__)
  void RestoreStatus() const {
    X87Environment env;
    __asm__ __volatile__("fnstenv %0" : "=m"(env));
    env.status = (env.status & ~uint32_t{kFlagBits}) | (status_ & kFlagBits);
    __asm__ __volatile__("fldenv %0" : : "m"(env));
  }
#endif

  uint16_t control_ = 0;
  uint16_t status_ = 0;
};

}  // namespace kovrim
