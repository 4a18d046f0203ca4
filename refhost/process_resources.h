// The process's resources as a long-running host watches them: committed private memory, GDI
// objects, kernel handles and TLS indexes. The memory figure is a VirtualQuery walk of the
// address space, which counts what Wine itself has committed, heap growth included.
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

// Open kernel handles of this process. Wine answers GetProcessHandleCount with 0, so where it
// does the handle values are tried one by one: below the value a new handle gets, and a
// margin above it, since the system hands out the lowest free slot.
inline uint32_t OpenHandles() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
  HANDLE fresh = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  const uintptr_t limit = reinterpret_cast<uintptr_t>(fresh) + 4 * 4096;
  CloseHandle(fresh);
  uint32_t open = 0;
  DWORD flags;
  for (uintptr_t value = 4; value < limit; value += 4)
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++open;
  return open;
}

// TLS indexes still free: all of them are taken, counted and given back.
inline uint32_t FreeTlsIndexes() {
  DWORD taken[2048];
  uint32_t count = 0;
  while (count < 2048 && (taken[count] = TlsAlloc()) != TLS_OUT_OF_INDEXES) ++count;
  for (uint32_t i = 0; i < count; ++i) TlsFree(taken[i]);
  return count;
}

}  // namespace refhost
