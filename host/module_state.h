// The module's process-wide values. One set per process, zero at load, written and read only
// while CompoLock is held.
#pragma once

#include <cstdint>

namespace kovrim {

struct ModuleState {
  uintptr_t appHandle = 0;  // the host's application window handle (only stored)
  uintptr_t hostWnd = 0;   // HostWnd: the window that receives error reports
  uint16_t langCode = 0;   // LangCode: language of every text the module produces
  uintptr_t mathLib = 0;   // MathLib: handle of the host's numlib.dll
};

// A plain object rather than a function-local static: the exports read it on every call.
extern ModuleState g_moduleState;
inline ModuleState& State() { return g_moduleState; }

// Stores the language of a call: the exports take it as 32 bits, the module keeps 16. An
// unsupported code is replaced by English at the next text.
inline void SetLanguage(uint32_t lang) { State().langCode = static_cast<uint16_t>(lang); }

}  // namespace kovrim
