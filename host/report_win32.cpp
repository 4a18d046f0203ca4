// Error reports: 1029 asks the host for a text buffer, 1028 and 1030 hand it over.
#include <windows.h>

#include <algorithm>
#include <atomic>

#include "host/error_texts.h"
#include "host/module_state.h"
#include "host/report.h"
#include "kovrim.h"

namespace kovrim {

namespace {

static_assert(std::max({errors::kHandleZero.size(), errors::kVisualNoStrKyvToFloat.size(),
                        errors::kInitNoStrKyvToFloat.size(), errors::kInitNoValues.size(),
                        errors::kCheckNoStrKyvToFloat.size(), errors::kCheckNoStrToStrKyv.size(),
                        errors::kCurrentElse.size(), errors::kStepElse.size()}) <=
                  kReportTextCapacity,
              "every report text fits the pending report");

// The report of the call that holds CompoLock; guarded by the lock.
bool g_due = false;
PendingReport g_pending;

// The thread whose report is going out (0: none) and how deeply it reports: a window procedure
// of that thread may report again while it handles the first report's messages.
std::atomic<DWORD> g_turnOwner{0};
int g_turnDepth = 0;  // touched only by the owner

// Waits for the turn. Meanwhile the thread handles the messages that other threads send to its
// own windows, as SendMessageW does while it waits for a reply: the report that holds the turn
// may be waiting for this very thread (a window thread that reports).
void TakeReportTurn() {
  const DWORD self = GetCurrentThreadId();
  if (g_turnOwner.load() == self) {
    ++g_turnDepth;
    return;
  }
  DWORD none = 0;
  while (!g_turnOwner.compare_exchange_strong(none, self)) {
    none = 0;
    MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_SENDMESSAGE, 0);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  g_turnDepth = 1;
}

}  // namespace

void ReportHostError(uintptr_t window, std::u16string_view text) {
  g_pending.window = window;
  g_pending.length = std::min(text.size(), kReportTextCapacity);
  std::copy_n(text.begin(), g_pending.length, g_pending.text);
  g_pending.text[g_pending.length] = u'\0';
  g_due = true;
}

void ReportHostError(std::u16string_view text) { ReportHostError(State().hostWnd, text); }

bool TakePendingReport(PendingReport& report) {
  if (!g_due) return false;
  g_due = false;
  report = g_pending;
  return true;
}

void DropPendingReport() { g_due = false; }

void SendReport(const PendingReport& report, volatile bool& turnHeld) {
  TakeReportTurn();
  turnHeld = true;
  __asm__ __volatile__("" : : : "memory");
  const HWND target = reinterpret_cast<HWND>(report.window);
  const LRESULT buffer = SendMessageW(target, KOVRIM_MSG_BUFFER, 10000, 0);
  if (buffer != 0) {  // no buffer to write into: writing through 0 would crash the host
    char16_t* dest = reinterpret_cast<char16_t*>(buffer);
    std::copy_n(report.text, report.length + 1, dest);
    SendMessageW(target, KOVRIM_MSG_SHOW, static_cast<WPARAM>(buffer), 0);
    SendMessageW(target, KOVRIM_MSG_DONE, static_cast<WPARAM>(buffer), 0);
  }
  turnHeld = false;
  __asm__ __volatile__("" : : : "memory");
  GiveUpReportTurn();
}

void GiveUpReportTurn() {
  if (--g_turnDepth == 0) g_turnOwner.store(0);
}

}  // namespace kovrim
