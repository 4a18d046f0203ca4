// Walks the PE import descriptors of a loaded module.
#include "refhost/import_slot.h"

#include <cstdint>
#include <cstring>

namespace refhost {

void** ImportSlot(HMODULE module, const char* dll, const char* function) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  // The loader has mapped the module, so each address in its headers is an offset to add to
  // `base`, with no translation through file sections.
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return nullptr;
  for (auto* desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       desc->Name != 0; ++desc) {
    // Goes on after a mismatch, and also after a matching DLL without the function, since a module
    // may have several descriptors for one DLL.
    if (_stricmp(reinterpret_cast<const char*>(base + desc->Name), dll) != 0) continue;
    // The names come from the lookup table; the address table holds the bound addresses.
    const DWORD lookupRva = desc->OriginalFirstThunk ? desc->OriginalFirstThunk : desc->FirstThunk;
    auto* lookup = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + lookupRva);
    auto* address = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
    // The two tables run in parallel and must advance together: if the name is third in the lookup
    // table, its address is third in the address table.
    for (; lookup->u1.AddressOfData != 0; ++lookup, ++address) {
      // An import by ordinal carries no name to compare; its value is not an offset to follow.
      if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + lookup->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
        return reinterpret_cast<void**>(&address->u1.Function);
    }
  }
  return nullptr;
}

void WriteImportSlot(void** slot, void* value) {
  DWORD old;
  // The old protection is kept in `old` and put back after the write, so the page is writable only
  // for the moment of the change.
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
  *slot = value;
  DWORD ignored;
  VirtualProtect(slot, sizeof *slot, old, &ignored);
}

}  // namespace refhost
