// The pieces of the C++ run-time that the module would otherwise take from libstdc++, where
// they throw: the module is built without C++ exceptions, so that no exception run-time is
// linked in (it keeps a semaphore, a TLS index and an emergency pool per load that no unload
// gives back). Running out of memory, or a container's length error, is an internal failure
// of the call: raised as KOVRIM_E_INTERNAL at once. ExportFrame releases the lock and the
// host's x87 state as it passes; the call's other buffers are lost with the memory.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "kovrim.h"

namespace {

[[noreturn]] void RaiseInternalFailure() {
  RaiseException(KOVRIM_E_INTERNAL, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  std::abort();  // a non-continuable exception does not come back
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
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
