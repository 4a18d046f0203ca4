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
    LeaveLock();
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(record_.previous) : "memory");
  }  // then fpu_ gives the host its x87 state back

  // Leaves CompoLock, and sends the report fixed under it: at the end of the call, or earlier
  // for an export that needs the lock only for a first part.
  void LeaveLock() {
    if (!lock_.Held()) return;
    PendingReport report;
    const bool due = ReportDue() && TakePendingReport(report);
    lock_.Release();
    if (due) {
      fpu_.Restore();  // the host's window procedure runs under the host's x87 state
      SendReport(report, reportTurn_);
      fpu_.Resume();   // the call may go on after a lock held only for its first part
    }
  }

  ExportFrame(const ExportFrame&) = delete;
  ExportFrame& operator=(const ExportFrame&) = delete;

  // Before the module raises an internal failure from deep inside a call (out of memory):
  // the export frames at the top of the thread's chain (the call's own) give back what they
  // hold, innermost first, as a fault passing through would make them, and leave the chain,
  // so that the host sees the exception with nothing of that call held and may leave it
  // without an unwind. The walk stops at the first record that is not an export frame: below
  // it lies the host's code (and, when a host function called from an export made this call,
  // the outer export, which then meets the exception the ordinary way). Nothing when no export
  // is running on the thread.
  static void GiveBackAll() {
    Record* record;
    __asm__ __volatile__("movl %%fs:0, %0" : "=r"(record));
    Record* below = record;
    // The chain ends with the address 0xFFFFFFFF.
    for (; record && ~reinterpret_cast<uintptr_t>(record) != 0; record = record->previous) {
      if (record->handler != reinterpret_cast<void*>(&ExportFrame::OnException)) break;
      record->owner->GiveBack();
      below = record->previous;
    }
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(below) : "memory");
  }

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
    if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
      static_cast<Record*>(frame)->owner->GiveBack();
    return ExceptionContinueSearch;
  }

  // What a fault passing through the call leaves to this frame.
  void GiveBack() {
    if (lock_.Held()) {
      DropPendingReport();
      lock_.Release();
    }
    GiveUpReportTurn(reportTurn_);  // the host's window procedure raised during the report
    fpu_.RestoreAfterFault();
  }

  FpuGuard fpu_;  // first member: saved before anything else, restored after everything
  Record record_;
  CompoLockHold lock_;
  ReportTurn reportTurn_;  // held while this call's report is going out
};

}  // namespace kovrim
