// The table of report turns: one entry per window that a report is going out to.
#include "host/report_turn.h"

#include <array>

namespace kovrim {

namespace {

struct Entry {
  HWND window;
  DWORD owner;          // the thread whose report is going out; 0: the entry is free
  int depth;            // its window procedure may report again to the same window
  DWORD windowThread;   // the thread of the window
  bool sending;         // the owner is inside SendMessageW to windowThread
  uint32_t progress;    // changes whenever the turn changes hands or a message returns
};

// Guards the table; held only for a few instructions, never across a wait or a message.
SRWLOCK g_tableLock = SRWLOCK_INIT;
std::array<Entry, 64> g_table{};
uint32_t g_events = 0;

class TableHold {
 public:
  TableHold() { AcquireSRWLockExclusive(&g_tableLock); }
  ~TableHold() { ReleaseSRWLockExclusive(&g_tableLock); }
  TableHold(const TableHold&) = delete;
  TableHold& operator=(const TableHold&) = delete;
};

Entry* Find(HWND window) {
  for (Entry& e : g_table)
    if (e.owner != 0 && e.window == window) return &e;
  return nullptr;
}

Entry* FindFree() {
  for (Entry& e : g_table)
    if (e.owner == 0) return &e;
  return nullptr;
}

// Handles the messages sent to this thread's windows, waiting at most a millisecond for one.
void HandleSentMessages() {
  MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_SENDMESSAGE, 0);
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

enum class Outcome { Taken, Without, Wait };

// One look at the table: take the turn, go without it, or wait on.
Outcome TryTake(HWND window, DWORD windowThread, DWORD self, uint32_t& seen,
                DWORD& unchangedSince) {
  TableHold hold;
  Entry* held = Find(window);
  if (held == nullptr) {
    Entry* free = FindFree();
    if (free == nullptr) return Outcome::Without;
    *free = Entry{window, self, 1, windowThread, false, ++g_events};
    return Outcome::Taken;
  }
  if (held->owner == self) {
    ++held->depth;
    return Outcome::Taken;
  }
  // The holder waits for this thread, which handles one of its messages: it reports from
  // that handler, and waiting would never end.
  if (held->sending && held->windowThread == self && InSendMessage()) return Outcome::Without;
  const DWORD now = GetTickCount();
  if (held->progress != seen) {
    seen = held->progress;
    unchangedSince = now;
  } else if (now - unchangedSince >= kReportTurnPatienceMs) {
    return Outcome::Without;
  }
  return Outcome::Wait;
}

}  // namespace

void TakeReportTurn(HWND window, DWORD windowThread, ReportTurn& turn) {
  const DWORD self = GetCurrentThreadId();
  uint32_t seen = 0;
  DWORD unchangedSince = GetTickCount();
  for (;;) {
    switch (TryTake(window, windowThread, self, seen, unchangedSince)) {
      case Outcome::Taken:
        turn.window = reinterpret_cast<uintptr_t>(window);
        __asm__ __volatile__("" : : : "memory");
        turn.held = true;  // recorded before the first message can raise
        __asm__ __volatile__("" : : : "memory");
        return;
      case Outcome::Without:
        turn.held = false;
        return;
      case Outcome::Wait:
        HandleSentMessages();
        break;
    }
  }
}

bool BeginSending(const ReportTurn& turn) {
  if (!turn.held) return false;
  TableHold hold;
  Entry* e = Find(reinterpret_cast<HWND>(turn.window));
  if (e == nullptr) return false;
  const bool before = e->sending;
  e->sending = true;
  return before;
}

void EndSending(const ReportTurn& turn, bool before) {
  if (!turn.held) return;
  TableHold hold;
  if (Entry* e = Find(reinterpret_cast<HWND>(turn.window))) {
    e->sending = before;
    e->progress = ++g_events;
  }
}

void GiveUpReportTurn(ReportTurn& turn) {
  if (!turn.held) return;
  turn.held = false;
  __asm__ __volatile__("" : : : "memory");
  TableHold hold;
  Entry* e = Find(reinterpret_cast<HWND>(turn.window));
  if (e == nullptr || e->owner != GetCurrentThreadId()) return;
  if (--e->depth == 0) {
    *e = Entry{};
  } else {
    e->progress = ++g_events;
  }
}

}  // namespace kovrim
