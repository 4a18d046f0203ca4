// The frame of every export: restore the host's floating-point environment and (for the
// exports that take it) leave CompoLock on every way out, a fault passing through included
// (ExportFrame), then turn an internal refusal into the structured exception that the host
// sees. The exception is raised only after every guard
// and every buffer of the call has been released: C++ exceptions never cross the boundary.
#pragma once

#include <windows.h>

#include <type_traits>

#include "host/export_frame_win32.h"
#include "host/host_fault.h"
#include "host/refusal.h"

namespace kovrim {

[[noreturn]] inline void RaiseRefusal(uint32_t code) {
  RaiseException(code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  for (;;) {
  }  // a non-continuable exception does not come back
}

enum class Locking { Locked, Unlocked };

// Runs the body and gives the code of the refusal it ended with, or 0.
template <class Body, class Result>
uint32_t RunCatching(Body& body, Result& result) {
  try {
    if constexpr (std::is_void_v<decltype(body())>) body(); else result = body();
  } catch (const Refusal& r) {
    return r.code;
  } catch (const HostFault& f) {
    return f.code;
  } catch (...) {  // out of memory for the call's own buffers, or any other internal failure
    return KOVRIM_E_INTERNAL;
  }
  return 0;
}

template <Locking locking, class Body>
auto RunExport(Body&& body) -> decltype(body()) {
  using Result = decltype(body());
  uint32_t refusal = 0;
  [[maybe_unused]] std::conditional_t<std::is_void_v<Result>, int, Result> result{};
  {
    ExportFrame frame(locking == Locking::Locked);
    refusal = RunCatching(body, result);
  }
  if (refusal != 0) RaiseRefusal(refusal);
  if constexpr (!std::is_void_v<Result>) return result;
}

template <class Body>
auto Locked(Body&& body) { return RunExport<Locking::Locked>(static_cast<Body&&>(body)); }

template <class Body>
auto Unlocked(Body&& body) { return RunExport<Locking::Unlocked>(static_cast<Body&&>(body)); }

// Host texts are UTF-16; the Win32-free code works on char16_t.
inline char16_t* AsUtf16(wchar_t* text) { return reinterpret_cast<char16_t*>(text); }
inline const char16_t* AsUtf16(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }

}  // namespace kovrim
