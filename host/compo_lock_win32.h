// CompoLock, the module's only lock: a critical section initialised at process attach.
#pragma once

#include <windows.h>

namespace kovrim {

extern CRITICAL_SECTION g_compoLock;  // initialised at process attach, deleted at detach
inline CRITICAL_SECTION& CompoLock() { return g_compoLock; }

// The module's own instance handle, for its resources.
HINSTANCE ModuleInstance();

}  // namespace kovrim
