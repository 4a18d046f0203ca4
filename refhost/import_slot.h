// The entries of a loaded module's import address table: where the module finds the address
// of each function it imports, so that a test can point one at a stand-in of its own.
#pragma once

#include <windows.h>

namespace refhost {

// The entry through which `module` calls `function` of `dll` (imported by name; the DLL's
// name compared without regard to case); null when the module has no such import.
void** ImportSlot(HMODULE module, const char* dll, const char* function);

// Writes an entry: the table is read-only once the loader has bound it.
void WriteImportSlot(void** slot, void* value);

}  // namespace refhost
