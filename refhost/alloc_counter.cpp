// Swaps a loaded module's import entries of the heap functions for counting wrappers.
#include "refhost/alloc_counter.h"

#include <stdexcept>

#include "refhost/import_slot.h"

namespace refhost {

namespace {

// The originals, resolved from the import table when it is patched. Counters are updated
// with interlocked increments: the counted module may be called from any thread.
struct Originals {
  // Each pointer repeats the calling convention of the function it stands for, __cdecl for msvcrt
  // and WINAPI for kernel32; on 32-bit x86 a mismatch would unbalance the stack.
  void* (__cdecl* malloc)(size_t) = nullptr;
  void* (__cdecl* calloc)(size_t, size_t) = nullptr;
  void* (__cdecl* realloc)(void*, size_t) = nullptr;
  void(__cdecl* free)(void*) = nullptr;
  LPVOID(WINAPI* heapAlloc)(HANDLE, DWORD, SIZE_T) = nullptr;
  LPVOID(WINAPI* heapReAlloc)(HANDLE, DWORD, LPVOID, SIZE_T) = nullptr;
  HLOCAL(WINAPI* localAlloc)(UINT, SIZE_T) = nullptr;
  HGLOBAL(WINAPI* globalAlloc)(UINT, SIZE_T) = nullptr;
};
// Global because the wrappers are plain functions with no context argument. A member stays null
// until a module that imports its function is patched, and the destructor leaves it set, so a call
// already inside a wrapper can still finish.
Originals g_original;
volatile LONG g_counts[8];
bool g_active = false;

// The values index g_counts, so a new one needs a larger array, a wrapper, a row in kTargets and a
// line in Counts().
enum Counted { kMalloc, kCalloc, kRealloc, kFree, kHeapAlloc, kHeapReAlloc, kLocalAlloc, kGlobalAlloc };

void Count(Counted which) { InterlockedIncrement(&g_counts[which]); }

// Counting comes before the call, so an allocation that fails is counted too.
void* __cdecl CountingMalloc(size_t n) { Count(kMalloc); return g_original.malloc(n); }
void* __cdecl CountingCalloc(size_t n, size_t size) { Count(kCalloc); return g_original.calloc(n, size); }
void* __cdecl CountingRealloc(void* p, size_t n) { Count(kRealloc); return g_original.realloc(p, n); }
// Freeing a null pointer counts as a call as well.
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

// `original` is the address of a g_original member with its type erased, so one loop can patch
// functions of different signatures.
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

}  // namespace

AllocCounter::AllocCounter(HMODULE module) {
  if (g_active) throw std::logic_error("one AllocCounter at a time");
  for (const Target& target : kTargets) {
    void** slot = ImportSlot(module, target.dll, target.function);
    // The module does not import this function by that DLL name, so there is nothing to redirect
    // or restore.
    if (slot == nullptr) continue;
    *target.original = *slot;
    // At most one patch per row of kTargets, so 8 of the 16 places are used at most.
    patches_[patchedCount_++] = {slot, *slot};
    // Must follow the saving of the original: another thread may enter the wrapper as soon as the
    // slot changes.
    WriteImportSlot(slot, target.wrapper);
  }
  g_active = true;
  // Drops the counts of an earlier counter and of calls made while the slots were being patched.
  Reset();
}

AllocCounter::~AllocCounter() {
  for (int i = patchedCount_ - 1; i >= 0; --i) WriteImportSlot(patches_[i].slot, patches_[i].original);
  g_active = false;
}

// The counters are read one after another, so calls on other threads may fall between two reads. A
// LONG that wraps to -2147483648 converts to 2147483648, the right unsigned count.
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

// Clears the counts only; the slots stay redirected.
void AllocCounter::Reset() {
  for (volatile LONG& c : g_counts) InterlockedExchange(&c, 0);
}

}  // namespace refhost
