// Counting the heap allocations a loaded DLL makes: the module's import address table
// entries for msvcrt's malloc, calloc, realloc and free and kernel32's HeapAlloc,
// HeapReAlloc, LocalAlloc and GlobalAlloc are pointed at counting wrappers that call the
// originals. The entries are restored on destruction. One counter at a time per process.
#pragma once

#include <windows.h>

#include <cstdint>

namespace refhost {

struct AllocCounts {
  uint32_t malloc = 0, calloc = 0, realloc = 0, free = 0;
  uint32_t heapAlloc = 0, heapReAlloc = 0, localAlloc = 0, globalAlloc = 0;
  // Every counted call, free included.
  uint32_t Total() const {
    return malloc + calloc + realloc + free + heapAlloc + heapReAlloc + localAlloc + globalAlloc;
  }
};

class AllocCounter {
 public:
  explicit AllocCounter(HMODULE module);
  ~AllocCounter();
  AllocCounter(const AllocCounter&) = delete;
  AllocCounter& operator=(const AllocCounter&) = delete;

  // How many import entries were redirected (a module need not import all eight).
  int Patched() const { return patchedCount_; }
  AllocCounts Counts() const;
  void Reset();

 private:
  struct Patch {
    void** slot;
    void* original;
  };
  Patch patches_[16] = {};
  int patchedCount_ = 0;
};

}  // namespace refhost
