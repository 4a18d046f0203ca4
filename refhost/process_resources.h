// The process's resources as a long-running host watches them: committed private memory and
// GDI objects. Wine answers both; the memory figure is a VirtualQuery walk of the address
// space, which counts what Wine itself has committed, heap growth included.
#pragma once

#include <windows.h>

#include <cstdint>

namespace refhost {

// Bytes of committed private memory in the whole address space.
inline uint64_t CommittedPrivateBytes() {
  uint64_t total = 0;
  MEMORY_BASIC_INFORMATION info;
  const char* at = nullptr;
  while (VirtualQuery(at, &info, sizeof info) == sizeof info) {
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
    const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    if (next <= at) break;
    at = next;
  }
  return total;
}

// The process's private bytes as GetProcessMemoryInfo gives them, or 0 when the system does
// not answer (looked up in kernel32, so that no import library is needed).
inline uint64_t ProcessPrivateBytes() {
  struct Counters {
    DWORD cb, PageFaultCount;
    SIZE_T PeakWorkingSetSize, WorkingSetSize, QuotaPeakPagedPoolUsage, QuotaPagedPoolUsage,
        QuotaPeakNonPagedPoolUsage, QuotaNonPagedPoolUsage, PagefileUsage, PeakPagefileUsage,
        PrivateUsage;
  };
  using Fn = BOOL(WINAPI*)(HANDLE, Counters*, DWORD);
  static const Fn query = reinterpret_cast<Fn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "K32GetProcessMemoryInfo")));
  Counters c{};
  c.cb = sizeof c;
  if (!query || !query(GetCurrentProcess(), &c, sizeof c)) return 0;
  return c.PrivateUsage;
}

// GDI objects of this process; 0 when the system does not count them.
inline uint32_t GdiObjects() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); }

}  // namespace refhost
