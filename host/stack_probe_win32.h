// The stack an export may need, touched at its entry: before the x87 state is changed, before
// CompoLock and before any allocation. On a thread with too little stack left, the overflow
// then strikes here, where the call holds nothing, and reaches the host as its own thread's
// stack-overflow exception; without the probe it would strike somewhere inside the system
// heap, a GDI call or the math library, and a system lock held there would stay held for
// ever (the heap of the whole process then blocks every other thread).
//
// Pages are touched one after the other downwards, as _chkstk does, so that each reaches the
// guard page below the committed stack; pages above the thread's stack limit (in the TEB) are
// committed already and are not touched, so the common case is one comparison.
#pragma once

#include <cstdint>

namespace kovrim {

// About three times the deepest call measured (a bitmap of DonneCompo or ImagCompo through GDI,
// near 10 KiB), counted from the export's entry.
inline constexpr uintptr_t kStackProbeBytes = 32 * 1024;
inline constexpr uintptr_t kStackPageBytes = 4096;

inline void ProbeStack() {
  uintptr_t esp, base, limit, bottom;
  __asm__ __volatile__("movl %%esp, %0" : "=r"(esp));
  __asm__ __volatile__("movl %%fs:0x4, %0" : "=r"(base));     // NT_TIB StackBase
  __asm__ __volatile__("movl %%fs:0x8, %0" : "=r"(limit));    // NT_TIB StackLimit
  __asm__ __volatile__("movl %%fs:0xE0C, %0" : "=r"(bottom)); // TEB DeallocationStack
  // A host running on a stack of its own that the TEB does not describe is left alone.
  if (esp >= base || esp < bottom || limit > esp) return;
  const uintptr_t need = esp - kStackProbeBytes;
  for (uintptr_t page = limit & ~(kStackPageBytes - 1); page > need;) {
    page -= kStackPageBytes;
    (void)*reinterpret_cast<volatile const char*>(page);
  }
}

}  // namespace kovrim
