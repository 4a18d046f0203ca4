// The frame of every export: restore the host's floating-point environment and (for the
// exports that take it) leave CompoLock on every way out, a fault passing through included
// (ExportFrame), then turn the refusal that the call ended with into the structured exception
// that the host sees. The exception is raised only after every guard and every buffer of the
// call has been released.
#pragma once

#include <windows.h>

#include <type_traits>
#include <utility>

#include "host/export_frame_win32.h"
#include "host/refusal.h"
#include "host/stack_probe_win32.h"

namespace kovrim {

[[noreturn]] inline void RaiseRefusal(uint32_t code) {
  RaiseException(code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  for (;;) {
  }  // a non-continuable exception does not come back
}

// What a body that can refuse gives back besides its refusal: the export's result.
template <class T>
struct [[nodiscard]] Refusable {
  Refusable(T value) : value(value) {}
  Refusable(Refusal refusal) : refusal(refusal) {}
  T value{};
  Refusal refusal;
};

enum class Locking { Locked, Unlocked };

template <class R>
struct ExportResult { using Type = R; };
template <>
struct ExportResult<Refusal> { using Type = void; };
template <class T>
struct ExportResult<Refusable<T>> { using Type = T; };

// The body, given the frame when it asks for it.
template <class Body>
decltype(auto) CallBody(Body& body, ExportFrame& frame) {
  if constexpr (std::is_invocable_v<Body&, ExportFrame&>) {
    return body(frame);
  } else {
    return body();
  }
}

// A body returns nothing or the export's result when it cannot refuse, a Refusal or a
// Refusable<result> when it can.
template <Locking locking, class Body>
auto RunExport(Body&& body) ->
    typename ExportResult<decltype(CallBody(body, std::declval<ExportFrame&>()))>::Type {
  using BodyResult = decltype(CallBody(body, std::declval<ExportFrame&>()));
  ProbeStack();  // first of all: an overflow strikes where the call holds nothing
  using Result = typename ExportResult<BodyResult>::Type;
  Refusal refusal;
  [[maybe_unused]] std::conditional_t<std::is_void_v<Result>, int, Result> result{};
  {
    ExportFrame frame(locking == Locking::Locked);
    if constexpr (std::is_void_v<BodyResult>) {
      CallBody(body, frame);
    } else if constexpr (std::is_same_v<BodyResult, Refusal>) {
      refusal = CallBody(body, frame);
    } else if constexpr (std::is_same_v<BodyResult, Result>) {
      result = CallBody(body, frame);
    } else {
      const BodyResult outcome = CallBody(body, frame);
      refusal = outcome.refusal;
      result = outcome.value;
    }
  }
  if (refusal) RaiseRefusal(refusal.code);
  if constexpr (!std::is_void_v<Result>) return result;
}

template <class Body>
auto Locked(Body&& body) { return RunExport<Locking::Locked>(static_cast<Body&&>(body)); }

template <class Body>
auto Unlocked(Body&& body) { return RunExport<Locking::Unlocked>(static_cast<Body&&>(body)); }

// An export that needs CompoLock only for a first part, which cannot refuse: `fetch` runs
// under it, `body` after it in the same frame.
template <class Fetch, class Body>
auto LockedOnlyFor(Fetch&& fetch, Body&& body) {
  return Locked([&](ExportFrame& frame) {
    fetch();
    frame.LeaveLock();
    return body();
  });
}

// Host texts are UTF-16; the Win32-free code works on char16_t.
inline char16_t* AsUtf16(wchar_t* text) { return reinterpret_cast<char16_t*>(text); }
inline const char16_t* AsUtf16(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }

}  // namespace kovrim
