// Memory a host may pass by mistake: an address where nothing lives, an array whose elements
// cannot be read.
#pragma once

#include <windows.h>

#include <cstdint>

namespace refhost {

// The middle of a 64 KiB region that is reserved and never committed: any access faults, and
// nothing else of the process can be placed there (a freed region could be reused by the next
// thread's stack). The bytes before it, where a host array keeps its count, fault too.
inline void* UnmappedAddress() {
  static void* const address =
      static_cast<char*>(VirtualAlloc(nullptr, 0x10000, MEM_RESERVE, PAGE_NOACCESS)) + 0x8000;
  return address;
}

}  // namespace refhost

namespace refhost {

// A host array whose count can be read and whose elements cannot: the header ends a committed
// page, element 0 starts a page that is reserved only. A call faults at the first element it
// touches, after it has read the count (and whatever it read before).
template <class T>
class ArrayOfUnreadableElements {
 public:
  explicit ArrayOfUnreadableElements(int32_t count) {
    base_ = static_cast<char*>(VirtualAlloc(nullptr, 0x2000, MEM_RESERVE, PAGE_NOACCESS));
    VirtualAlloc(base_, 0x1000, MEM_COMMIT, PAGE_READWRITE);
    auto* header = reinterpret_cast<int32_t*>(base_ + 0x1000 - 8);
    header[0] = 1;  // the host run-time's reference count
    header[1] = count;
    first_ = reinterpret_cast<T*>(base_ + 0x1000);
  }
  ~ArrayOfUnreadableElements() { VirtualFree(base_, 0, MEM_RELEASE); }
  ArrayOfUnreadableElements(const ArrayOfUnreadableElements&) = delete;
  ArrayOfUnreadableElements& operator=(const ArrayOfUnreadableElements&) = delete;

  T** Variable() { return &first_; }

 private:
  char* base_ = nullptr;
  T* first_ = nullptr;
};

}  // namespace refhost
