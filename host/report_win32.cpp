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
// The thread whose window the owner's SendMessageW waits for at this moment (0: none).
std::atomic<DWORD> g_ownerWaitsFor{0};

// Waits for the turn; false when this thread must report without it. Meanwhile the thread
// handles the messages that other threads send to its own windows, as SendMessageW does while
// it waits for a reply: the report that holds the turn may be waiting for this very thread (a
// window thread that reports from its loop). When this thread is inside its handler of a
// message that the owner waits for (it reports from its handler of 1029), waiting would never
// end: its report then goes out within that handler, before the owner's goes on.
bool TakeReportTurn() {
  const DWORD self = GetCurrentThreadId();
  if (g_turnOwner.load() == self) {
    ++g_turnDepth;
    return true;
  }
  DWORD none = 0;
  while (!g_turnOwner.compare_exchange_strong(none, self)) {
    none = 0;
    if (InSendMessage() && g_ownerWaitsFor.load() == self) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_SENDMESSAGE, 0);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  g_turnDepth = 1;
  return true;
}

// One message of the report; the owner of the turn records whose window it waits for.
LRESULT SendOne(HWND target, DWORD windowThread, UINT message, WPARAM wParam) {
  if (windowThread == 0) return SendMessageW(target, message, wParam, 0);
  const DWORD before = g_ownerWaitsFor.exchange(windowThread);
  const LRESULT result = SendMessageW(target, message, wParam, 0);
  g_ownerWaitsFor.store(before);
  return result;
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
  const HWND target = reinterpret_cast<HWND>(report.window);
  const bool turn = TakeReportTurn();
  turnHeld = turn;
  __asm__ __volatile__("" : : : "memory");
  const DWORD windowThread = turn ? GetWindowThreadProcessId(target, nullptr) : 0;
  const LRESULT buffer = SendOne(target, windowThread, KOVRIM_MSG_BUFFER, 10000);
  if (buffer != 0) {  // no buffer to write into: writing through 0 would crash the host
    char16_t* dest = reinterpret_cast<char16_t*>(buffer);
    std::copy_n(report.text, report.length + 1, dest);
    SendOne(target, windowThread, KOVRIM_MSG_SHOW, static_cast<WPARAM>(buffer));
    SendOne(target, windowThread, KOVRIM_MSG_DONE, static_cast<WPARAM>(buffer));
  }
  if (!turn) return;
  turnHeld = false;
  __asm__ __volatile__("" : : : "memory");
  GiveUpReportTurn();
}

void GiveUpReportTurn() {
  if (--g_turnDepth != 0) return;
  g_ownerWaitsFor.store(0);  // a fault may have left it set
  g_turnOwner.store(0);
}

}  // namespace kovrim
