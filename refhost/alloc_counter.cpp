// Walks the PE import descriptors of a loaded module and swaps the entries of the heap
// functions for counting wrappers.
#include "refhost/alloc_counter.h"

#include <cstring>
#include <stdexcept>

namespace refhost {

namespace {

// The originals, resolved from the import table when it is patched. Counters are updated
// with interlocked increments: the counted module may be called from any thread.
struct Originals {
  void* (__cdecl* malloc)(size_t) = nullptr;
  void* (__cdecl* calloc)(size_t, size_t) = nullptr;
  void* (__cdecl* realloc)(void*, size_t) = nullptr;
  void(__cdecl* free)(void*) = nullptr;
  LPVOID(WINAPI* heapAlloc)(HANDLE, DWORD, SIZE_T) = nullptr;
  LPVOID(WINAPI* heapReAlloc)(HANDLE, DWORD, LPVOID, SIZE_T) = nullptr;
  HLOCAL(WINAPI* localAlloc)(UINT, SIZE_T) = nullptr;
  HGLOBAL(WINAPI* globalAlloc)(UINT, SIZE_T) = nullptr;
};
// The wrappers are plain functions with no object to ask, so the pointers they forward to live at
// file scope. This shared state is why only one counter may be active.
Originals g_original;
volatile LONG g_counts[8];
bool g_active = false;

// Each value is an index into g_counts, so the enumerators and the array's eight elements must
// stay in step.
enum Counted { kMalloc, kCalloc, kRealloc, kFree, kHeapAlloc, kHeapReAlloc, kLocalAlloc, kGlobalAlloc };

void Count(Counted which) { InterlockedIncrement(&g_counts[which]); }

// Each wrapper must keep the signature and calling convention of the function it stands in for,
// because callers reach it through the patched slot unawares. The count comes before the call, so
// a failed allocation or a free of null counts too.
void* __cdecl CountingMalloc(size_t n) { Count(kMalloc); return g_original.malloc(n); }
void* __cdecl CountingCalloc(size_t n, size_t size) { Count(kCalloc); return g_original.calloc(n, size); }
void* __cdecl CountingRealloc(void* p, size_t n) { Count(kRealloc); return g_original.realloc(p, n); }
void __cdecl CountingFree(void* p) { Count(kFree); g_original.free(p); }
LPVOID WINAPI CountingHeapAlloc(HANDLE heap, DWORD flags, SIZE_T n) {
  Count(kHeapAlloc);
  return g_original.heapAlloc(heap, flags, n);
}
LPVOID WINAPI CountingHeapReAlloc(HANDLE heap, DWORD flags, LPVOID p, SIZE_T n) {
  Count(kHeapReAlloc);
  return g_original.heapReAlloc(heap, flags, p, n);
}
HLOCAL WINAPI CountingLocalAlloc(UINT flags, SIZE_T n) {
  Count(kLocalAlloc);
  return g_original.localAlloc(flags, n);
}
HGLOBAL WINAPI CountingGlobalAlloc(UINT flags, SIZE_T n) {
  Count(kGlobalAlloc);
  return g_original.globalAlloc(flags, n);
}

struct Target {
  const char* dll;
  const char* function;
  void* wrapper;
  void** original;
};

const Target kTargets[] = {
    {"msvcrt.dll", "malloc", reinterpret_cast<void*>(&CountingMalloc), reinterpret_cast<void**>(&g_original.malloc)},
    {"msvcrt.dll", "calloc", reinterpret_cast<void*>(&CountingCalloc), reinterpret_cast<void**>(&g_original.calloc)},
    {"msvcrt.dll", "realloc", reinterpret_cast<void*>(&CountingRealloc), reinterpret_cast<void**>(&g_original.realloc)},
    {"msvcrt.dll", "free", reinterpret_cast<void*>(&CountingFree), reinterpret_cast<void**>(&g_original.free)},
    {"kernel32.dll", "HeapAlloc", reinterpret_cast<void*>(&CountingHeapAlloc), reinterpret_cast<void**>(&g_original.heapAlloc)},
    {"kernel32.dll", "HeapReAlloc", reinterpret_cast<void*>(&CountingHeapReAlloc), reinterpret_cast<void**>(&g_original.heapReAlloc)},
    {"kernel32.dll", "LocalAlloc", reinterpret_cast<void*>(&CountingLocalAlloc), reinterpret_cast<void**>(&g_original.localAlloc)},
    {"kernel32.dll", "GlobalAlloc", reinterpret_cast<void*>(&CountingGlobalAlloc), reinterpret_cast<void**>(&g_original.globalAlloc)},
};

// Import tables may lie in read-only pages, so the slot is made writable for the one store and
// then gets its earlier protection back.
void WriteSlot(void** slot, void* value) {
  DWORD old;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
  *slot = value;
  // VirtualProtect fails without a place to store the old protection, even when nobody needs it.
  DWORD ignored;
  VirtualProtect(slot, sizeof *slot, old, &ignored);
}

}  // namespace

// Only this module's own import table changes: when msvcrt's malloc calls HeapAlloc itself, that
// inner call is not counted.
AllocCounter::AllocCounter(HMODULE module) {
  if (g_active) throw std::logic_error("one AllocCounter at a time");
  // A loaded module's handle is its base address, so the relative addresses in the headers become
  // pointers by adding them to it.
  auto* base = reinterpret_cast<uint8_t*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return;
  // The descriptor array carries no count; an entry with a zero Name ends it.
  for (auto* desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       desc->Name != 0; ++desc) {
    const char* dll = reinterpret_cast<const char*>(base + desc->Name);
    // The names come from the lookup table; the address table holds the bound addresses.
    const DWORD lookupRva = desc->OriginalFirstThunk ? desc->OriginalFirstThunk : desc->FirstThunk;
    auto* lookup = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + lookupRva);
    auto* address = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
    // Entry n of the lookup table names the function whose address is in entry n of the address
    // table, so both pointers must advance together, also past skipped entries.
    for (; lookup->u1.AddressOfData != 0; ++lookup, ++address) {
      // An import by ordinal holds a number instead of the address of a name, so following it as a
      // name would read a wrong place.
      if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + lookup->u1.AddressOfData);
      const char* function = reinterpret_cast<const char*>(byName->Name);
      for (const Target& target : kTargets) {
        // DLL names compare without regard to case, so "MSVCRT.dll" matches, while exported
        // function names are case-sensitive.
        if (_stricmp(dll, target.dll) != 0 || std::strcmp(function, target.function) != 0) continue;
        // Once the patch table is full, further matches keep their original address, since a slot
        // that is not recorded could not be restored.
        if (patchedCount_ >= static_cast<int>(sizeof patches_ / sizeof patches_[0])) break;
        void** slot = reinterpret_cast<void**>(&address->u1.Function);
        *target.original = *slot;
        // The original is stored for both the wrapper and the destructor before the slot changes,
        // since another thread may enter the wrapper as soon as it does.
        patches_[patchedCount_++] = {slot, *slot};
        WriteSlot(slot, target.wrapper);
      }
    }
  }
  g_active = true;
  // Drops whatever other threads had counted while the table was still being patched.
  Reset();
}

AllocCounter::~AllocCounter() {
  // Undoing the patches last to first would leave even a slot recorded twice with its earliest
  // value.
  for (int i = patchedCount_ - 1; i >= 0; --i) WriteSlot(patches_[i].slot, patches_[i].original);
  g_active = false;
}

// The counters are read one after another, so while other threads allocate, the result is not a
// picture of a single instant.
AllocCounts AllocCounter::Counts() const {
  AllocCounts c;
  c.malloc = g_counts[kMalloc];
  c.calloc = g_counts[kCalloc];
  c.realloc = g_counts[kRealloc];
  c.free = g_counts[kFree];
  c.heapAlloc = g_counts[kHeapAlloc];
  c.heapReAlloc = g_counts[kHeapReAlloc];
  c.localAlloc = g_counts[kLocalAlloc];
  c.globalAlloc = g_counts[kGlobalAlloc];
  return c;
}

void AllocCounter::Reset() {
  for (volatile LONG& c : g_counts) InterlockedExchange(&c, 0);
}

}  // namespace refhost
