// The pieces of the C++ run-time that the module would otherwise take from libstdc++, where
// they throw: the module is built without C++ exceptions, so that no exception run-time is
// linked in (it keeps a semaphore, a TLS index and an emergency pool per load that no unload
// gives back). Running out of memory, or a container's length error, is an internal failure
// of the call: the call's export frame first gives back what it holds (CompoLock, the
// host's x87 state, its exception record), then KOVRIM_E_INTERNAL is raised, so a host
// handler that leaves without unwinding leaves nothing behind.
//
// The test build of the DLL (KOVRIM_ALLOCATION_FAULTS) counts the module's allocations and
// can be told to fail them from the k-th on, through one extra export that the shipped DLL
// does not have.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "host/export_frame_win32.h"
#include "kovrim.h"

namespace {

[[noreturn]] void RaiseInternalFailure() {
  kovrim::ExportFrame::GiveBackAll();
  RaiseException(KOVRIM_E_INTERNAL, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  std::abort();  // a non-continuable exception does not come back
}

#ifdef KOVRIM_ALLOCATION_FAULTS
volatile LONG g_allocations = 0;  // since the hook was last set
volatile LONG g_failFrom = 0;     // 0: none fails

bool AllocationMayProceed() {
  const LONG count = InterlockedIncrement(&g_allocations);
  return g_failFrom == 0 || count < g_failFrom;
}
#else
constexpr bool AllocationMayProceed() { return true; }
#endif

}  // namespace

#ifdef KOVRIM_ALLOCATION_FAULTS
// From now on the k-th allocation and every later one fail (k = 0: none); the count restarts.
// Returns the number of allocations made since the previous call.
extern "C" __declspec(dllexport) LONG __cdecl KovrimTestFailAllocationsFrom(LONG k) {
  const LONG made = InterlockedExchange(&g_allocations, 0);
  InterlockedExchange(&g_failFrom, k);
  return made;
}
#endif

void* operator new(std::size_t size) {
  if (AllocationMayProceed()) {
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  }
  RaiseInternalFailure();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

// What the standard containers call on a length or index they cannot serve.
namespace std {
void __throw_bad_alloc() { RaiseInternalFailure(); }
void __throw_bad_array_new_length() { RaiseInternalFailure(); }
void __throw_length_error(const char*) { RaiseInternalFailure(); }
void __throw_logic_error(const char*) { RaiseInternalFailure(); }
void __throw_out_of_range(const char*) { RaiseInternalFailure(); }
void __throw_out_of_range_fmt(const char*, ...) { RaiseInternalFailure(); }
}  // namespace std
