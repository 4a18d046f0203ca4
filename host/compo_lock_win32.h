// CompoLock, the module's only lock: a critical section initialised at process attach.
#pragma once

#include <windows.h>

namespace kovrim {

extern CRITICAL_SECTION g_compoLock;  // initialised at process attach, deleted at detach
inline CRITICAL_SECTION& CompoLock() { return g_compoLock; }

// The one place that takes CompoLock, with the record of whether this call holds it. A fault
// that unwinds the call asks the record whether to leave the lock, so the record must be in
// memory before the first byte of host memory is touched: `held_` is volatile and a compiler
// barrier follows its store, so no later access can be moved before it. The store comes after
// EnterCriticalSection, which touches only the module's own lock: should it ever raise, the
// record says "not held", which is then true.
class CompoLockHold {
 public:
  CompoLockHold() = default;
  CompoLockHold(const CompoLockHold&) = delete;
  CompoLockHold& operator=(const CompoLockHold&) = delete;

  void Take() {
    EnterCriticalSection(&CompoLock());
    held_ = true;
    __asm__ __volatile__("" : : : "memory");
  }

  void Release() {
    if (!held_) return;
    held_ = false;
    __asm__ __volatile__("" : : : "memory");
    LeaveCriticalSection(&CompoLock());
  }

  bool Held() const { return held_; }

 private:
  volatile bool held_ = false;
};

// The module's own instance handle, for its resources.
HINSTANCE ModuleInstance();

}  // namespace kovrim
