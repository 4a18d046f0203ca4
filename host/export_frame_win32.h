// The guards of one export call: the host's x87 state, CompoLock for the exports that take it,
// and a structured-exception registration that releases both when a fault passes through the
// call. A bad buffer address from the host, or an exception raised by the host's own code
// (its window procedure answering a report, its math library), unwinds the stack without
// running C++ destructors; the host may catch it and go on, so the lock must not stay held,
// or every later call would wait for it for ever.
#pragma once

#include <windows.h>

#include "host/compo_lock_win32.h"
#include "host/fpu_guard.h"

namespace kovrim {

class ExportFrame {
 public:
  explicit ExportFrame(bool takeLock) {
    record_.handler = reinterpret_cast<void*>(&ExportFrame::OnException);
    record_.owner = this;
    __asm__ __volatile__("movl %%fs:0, %0" : "=r"(record_.previous));
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(&record_) : "memory");
    if (takeLock) {
      EnterCriticalSection(&CompoLock());
      locked_ = true;
    }
  }

  ~ExportFrame() {
    ReleaseLock();
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(record_.previous) : "memory");
  }  // then fpu_ gives the host its x87 state back

  ExportFrame(const ExportFrame&) = delete;
  ExportFrame& operator=(const ExportFrame&) = delete;

 private:
  // An SEH registration record as the system walks them: link, handler; then our own data.
  struct Record {
    Record* previous;
    void* handler;
    ExportFrame* owner;
  };

  void ReleaseLock() {
    if (!locked_) return;
    locked_ = false;
    LeaveCriticalSection(&CompoLock());
  }

  // Called once while the system looks for a handler (nothing to do: the module handles no
  // foreign exception) and once more when the handler found unwinds past this call.
  static EXCEPTION_DISPOSITION __cdecl OnException(EXCEPTION_RECORD* exception, void* frame,
                                                   CONTEXT*, void*) {
    if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
      ExportFrame* self = static_cast<Record*>(frame)->owner;
      self->ReleaseLock();
      self->fpu_.Restore();
    }
    return ExceptionContinueSearch;
  }

  FpuGuard fpu_;  // first member: saved before anything else, restored after everything
  Record record_;
  bool locked_ = false;
};

}  // namespace kovrim
