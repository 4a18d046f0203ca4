// The guards of one export call: the host's x87 state, CompoLock for the exports that take it,
// and a structured-exception registration that releases both when a fault passes through the
// call. A bad buffer address from the host, or an exception raised by the host's own code
// (its window procedure answering a report, its math library), unwinds the stack without
// running C++ destructors; the host may catch it and go on, so the lock must not stay held,
// or every later call would wait for it for ever.
//
// An error report that the call fixed under the lock is sent after the lock is left, with the
// host's x87 state given back first (the host's window procedure runs under it, and so does
// every message this thread handles while the report waits for its turn), while the
// registration is still in place.
#pragma once

#include <windows.h>

#include "host/compo_lock_win32.h"
#include "host/fpu_guard.h"
#include "host/report.h"

namespace kovrim {

class ExportFrame {
 public:
  explicit ExportFrame(bool takeLock) {
    record_.handler = reinterpret_cast<void*>(&ExportFrame::OnException);
    record_.owner = this;
    __asm__ __volatile__("movl %%fs:0, %0" : "=r"(record_.previous));
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(&record_) : "memory");
    if (takeLock) lock_.Take();
  }

  ~ExportFrame() {
    if (lock_.Held()) {
      PendingReport report;
      const bool due = TakePendingReport(report);
      lock_.Release();
      if (due) {
        fpu_.Restore();
        SendReport(report, reportTurn_);
      }
    }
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

  // Called once while the system looks for a handler (nothing to do: the module handles no
  // foreign exception) and once more when the handler found unwinds past this call.
  static EXCEPTION_DISPOSITION __cdecl OnException(EXCEPTION_RECORD* exception, void* frame,
                                                   CONTEXT*, void*) {
    if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
      ExportFrame* self = static_cast<Record*>(frame)->owner;
      if (self->lock_.Held()) {
        DropPendingReport();
        self->lock_.Release();
      }
      GiveUpReportTurn(self->reportTurn_);  // the window procedure raised during the report
      self->fpu_.RestoreAfterFault();
    }
    return ExceptionContinueSearch;
  }

  FpuGuard fpu_;  // first member: saved before anything else, restored after everything
  Record record_;
  CompoLockHold lock_;
  ReportTurn reportTurn_;  // held while this call's report is going out
};

}  // namespace kovrim
