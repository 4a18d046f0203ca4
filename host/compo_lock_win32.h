// CompoLock, the module's only lock: a critical section initialised at process attach.
#pragma once

#include <windows.h>

namespace kovrim {

CRITICAL_SECTION& CompoLock();

class CompoLockGuard {
 public:
  CompoLockGuard() { EnterCriticalSection(&CompoLock()); }
  ~CompoLockGuard() { LeaveCriticalSection(&CompoLock()); }
  CompoLockGuard(const CompoLockGuard&) = delete;
  CompoLockGuard& operator=(const CompoLockGuard&) = delete;
};

// The module's own instance handle, for its resources.
HINSTANCE ModuleInstance();

}  // namespace kovrim
