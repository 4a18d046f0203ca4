// An address a host may pass by mistake: one where no memory lives.
#pragma once

#include <windows.h>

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
