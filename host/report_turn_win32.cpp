// The table of report turns: one claim per thread and window, held or waited for.
#include "host/report_turn.h"

#include <array>

namespace kovrim {

namespace {

// A thread's claim on the turn of one window: held, or waited for in the order of tickets.
struct Claim {
  HWND window;
  DWORD thread;          // 0: the claim is free
  HANDLE threadHandle;   // signalled once the thread has ended (null when none could be had)
  uint32_t ticket;       // the claims of a window are served in the order of their tickets
  int depth;             // frames of the thread that hold the turn (its window procedure may
                         // report again to the same window); 0 while it waits
  int waiting;           // frames of the thread that wait for the turn (a handler run while
                         // it waits may report to the same window, in the same place)
  DWORD windowThread;    // the thread of the window
  uint32_t sending;      // while the holder is inside SendMessageW: the event that began that
                         // message; 0 between messages
  uint32_t progress;     // changes whenever the turn is taken or one of its messages returns
};

// The table of one process, shared by every copy of the module loaded in it (under another
// name), so that the reports of all of them to one window take turns.
struct Table {
  uintptr_t home;  // where every copy uses it: the view of the copy that first asked
  SRWLOCK lock;    // guards the claims; held across no wait and no message
  uint32_t events; // tickets and progress marks alike: each event has its own number
  std::array<Claim, 128> claims;
};

Table g_ownTable;           // when no shared table can be had
Table* g_table = nullptr;   // set once, on the first report of this copy
INIT_ONCE g_tableOnce = INIT_ONCE_STATIC_INIT;

// Raised with any change of what Claim and Table hold or mean: copies of other builds in the
// process then use a table of their own.
constexpr uint32_t kTableLayout = 1;

// The name of the process's table, for this layout.
void TableName(wchar_t (&name)[64]) {
  constexpr wchar_t kPrefix[] = L"Local\\KovrimReportTurns-";
  size_t n = 0;
  for (const wchar_t* p = kPrefix; *p; ++p) name[n++] = *p;
  for (const uint32_t value : {static_cast<uint32_t>(GetCurrentProcessId()), kTableLayout,
                               static_cast<uint32_t>(sizeof(Table))}) {
    for (int shift = 28; shift >= 0; shift -= 4) name[n++] = L"0123456789abcdef"[(value >> shift) & 15];
    name[n++] = L'-';
  }
  name[n - 1] = L'\0';
}

// Finds the process's table, or makes it: the first view to claim it stays mapped, with its
// handle, for the life of the process, so that copies loaded later still find it.
BOOL CALLBACK FindTable(PINIT_ONCE, PVOID, PVOID*) {
  g_table = &g_ownTable;
  wchar_t name[64];
  TableName(name);
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(Table), name);
  if (mapping == nullptr) return TRUE;
  auto* view = static_cast<Table*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Table)));
  if (view == nullptr) {
    CloseHandle(mapping);
    return TRUE;
  }
  const LONG home = InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(&view->home),
                                               static_cast<LONG>(reinterpret_cast<uintptr_t>(view)), 0);
  if (home == 0) {
    g_table = view;
  } else {  // another copy's view: the one address whose lock all copies share
    g_table = reinterpret_cast<Table*>(static_cast<uintptr_t>(home));
    UnmapViewOfFile(view);
    CloseHandle(mapping);
  }
  return TRUE;
}

Table& TheTable() {
  InitOnceExecuteOnce(&g_tableOnce, &FindTable, nullptr, nullptr);
  return *g_table;
}

class TableHold {
 public:
  TableHold() : table_(TheTable()) { AcquireSRWLockExclusive(&table_.lock); }
  ~TableHold() { ReleaseSRWLockExclusive(&table_.lock); }
  TableHold(const TableHold&) = delete;
  TableHold& operator=(const TableHold&) = delete;

 private:
  Table& table_;
};

uint32_t NextEvent() {
  uint32_t& events = g_table->events;
  if (++events == 0) ++events;  // 0 means "none"
  return events;
}

bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

void Free(Claim& c) {
  if (c.threadHandle != nullptr) CloseHandle(c.threadHandle);
  c = Claim{};
}

// A claim that can never be given up: its thread has ended inside its report, or its window
// is gone (what is left of the report reaches nothing).
bool Abandoned(const Claim& c) {
  return (c.threadHandle != nullptr && WaitForSingleObject(c.threadHandle, 0) == WAIT_OBJECT_0) ||
         !IsWindow(c.window);
}

Claim* ClaimOf(HWND window, DWORD thread) {
  for (Claim& c : g_table->claims)
    if (c.thread == thread && c.window == window) return &c;
  return nullptr;
}

Claim* HolderOf(HWND window) {
  for (Claim& c : g_table->claims)
    if (c.thread != 0 && c.window == window && c.depth > 0) return &c;
  return nullptr;
}

// Frees the abandoned claims, then gives a free one (null when all are in use).
Claim* FreeClaim() {
  Claim* free = nullptr;
  for (Claim& c : g_table->claims) {
    if (c.thread != 0 && Abandoned(c)) Free(c);
    if (c.thread == 0 && free == nullptr) free = &c;
  }
  return free;
}

// The first claim waiting for `mine`'s window, the abandoned ones ahead of it freed.
Claim* FirstInLine(const Claim& mine) {
  Claim* first = nullptr;
  for (Claim& c : g_table->claims) {
    if (c.thread == 0 || c.window != mine.window || c.depth > 0) continue;
    if (&c != &mine && Before(c.ticket, mine.ticket) && Abandoned(c)) {
      Free(c);
      continue;
    }
    if (first == nullptr || Before(c.ticket, first->ticket)) first = &c;
  }
  return first;
}

// Whether this thread handles a message sent from another thread, whose sender waits for it.
bool HandlingBlockingMessage() {
  return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_REPLIED)) == ISMEX_SEND;
}

// Handles the messages sent to this thread's windows, waiting at most a millisecond for one;
// whether there were any.
bool HandleSentMessages() {
  MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_SENDMESSAGE, 0);
  if ((HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) == 0) return false;
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  return true;
}

// What one frame that wants the turn has seen so far.
struct Waiter {
  DWORD self = 0;
  bool haveHandle = false;      // selfHandle has been asked for
  HANDLE selfHandle = nullptr;  // this thread's handle, until a new claim takes it
  bool inLine = false;          // this frame counts in its claim's `waiting`
  uint32_t seen = 0;            // the last progress mark of the reports ahead
  DWORD unchangedSince = GetTickCount();
  uint32_t insideSending = 0;   // the holder's message that this thread may be handling
  DWORD insideSince = 0;
  bool handledSent = false;     // it has handled sent messages (the holder's among them?)
};

enum class Outcome { Taken, Without, Wait, NeedHandle };

// Leaves the line: the claim is freed when no frame of its thread holds or waits for it.
void LeaveLine(Claim* mine, Waiter& w) {
  if (!w.inLine) return;
  w.inLine = false;
  if (mine != nullptr && --mine->waiting == 0 && mine->depth == 0) Free(*mine);
}

// Whether the reports ahead have made no progress for the patience.
bool OutOfPatience(uint32_t mark, Waiter& w, DWORD now) {
  if (mark != w.seen) {
    w.seen = mark;
    w.unchangedSince = now;
    return false;
  }
  return now - w.unchangedSince >= kReportTurnPatienceMs;
}

// One look at the table: take the turn, go without it, or wait on.
Outcome Look(HWND window, DWORD windowThread, Waiter& w) {
  TableHold hold;
  Claim* mine = ClaimOf(window, w.self);
  if (!IsWindow(window)) {  // its turns can never be given up; the report reaches nothing
    for (Claim& c : g_table->claims)
      if (c.thread != 0 && c.window == window && &c != mine) Free(c);
    LeaveLine(mine, w);
    return Outcome::Without;
  }
  if (!w.inLine) {
    if (mine != nullptr && mine->depth > 0) {  // it reports again from inside its own report
      ++mine->depth;
      mine->progress = NextEvent();
      return Outcome::Taken;
    }
    if (mine == nullptr) {
      if (!w.haveHandle) return Outcome::NeedHandle;
      mine = FreeClaim();
      if (mine == nullptr)  // every claim is in use: wait for one while others progress
        return OutOfPatience(g_table->events, w, GetTickCount()) ? Outcome::Without : Outcome::Wait;
      *mine = Claim{window, w.self, w.selfHandle, NextEvent(), 0, 0, windowThread, 0, 0};
      w.selfHandle = nullptr;
    }
    ++mine->waiting;
    w.inLine = true;
  } else if (mine == nullptr) {  // freed while it waited: its window was gone
    w.inLine = false;
    return Outcome::Without;
  }

  Claim* holder = HolderOf(window);
  if (holder != nullptr && Abandoned(*holder)) {
    Free(*holder);
    holder = nullptr;
  }
  const DWORD now = GetTickCount();
  if (holder == nullptr) {
    Claim* first = FirstInLine(*mine);
    if (first == mine) {
      --mine->waiting;
      w.inLine = false;
      mine->depth = 1;
      mine->windowThread = windowThread;
      mine->sending = 0;
      mine->progress = NextEvent();
      return Outcome::Taken;
    }
    if (OutOfPatience(first->ticket, w, now)) {  // the first in line does not come for it
      LeaveLine(mine, w);
      return Outcome::Without;
    }
    return Outcome::Wait;
  }
  // The holder waits for this thread, which handles a message sent to it: when the holder stays
  // inside one message while nothing comes for this thread to handle, this thread handles that
  // very message, and waiting would never end.
  if (holder->windowThread == w.self && holder->sending != 0 && HandlingBlockingMessage()) {
    if (holder->sending != w.insideSending || w.handledSent) {
      w.insideSending = holder->sending;
      w.insideSince = now;
      w.handledSent = false;
    } else if (now - w.insideSince >= kReportTurnInsideHolderMs) {
      LeaveLine(mine, w);
      return Outcome::Without;
    }
  } else {
    w.insideSending = 0;
  }
  if (OutOfPatience(holder->progress, w, now)) {
    LeaveLine(mine, w);
    return Outcome::Without;
  }
  return Outcome::Wait;
}

HANDLE CurrentThreadHandle() {
  HANDLE handle = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle,
                       SYNCHRONIZE, FALSE, 0))
    return nullptr;
  return handle;
}

}  // namespace

void TakeReportTurn(HWND window, DWORD windowThread, ReportTurn& turn) {
  Waiter w;
  w.self = GetCurrentThreadId();
  for (;;) {
    switch (Look(window, windowThread, w)) {
      case Outcome::Taken:
        if (w.selfHandle != nullptr) CloseHandle(w.selfHandle);
        turn.window = reinterpret_cast<uintptr_t>(window);
        __asm__ __volatile__("" : : : "memory");
        turn.held = true;  // recorded before the first message can raise
        __asm__ __volatile__("" : : : "memory");
        return;
      case Outcome::Without:
        if (w.selfHandle != nullptr) CloseHandle(w.selfHandle);
        turn.held = false;
        return;
      case Outcome::NeedHandle:
        // Outside the table's lock; a claim without a handle is freed only with its window.
        w.selfHandle = CurrentThreadHandle();
        w.haveHandle = true;
        break;
      case Outcome::Wait:
        if (HandleSentMessages()) w.handledSent = true;
        break;
    }
  }
}

uint32_t BeginSending(const ReportTurn& turn) {
  if (!turn.held) return 0;
  TableHold hold;
  Claim* c = ClaimOf(reinterpret_cast<HWND>(turn.window), GetCurrentThreadId());
  if (c == nullptr || c->depth == 0) return 0;
  const uint32_t before = c->sending;
  c->sending = NextEvent();
  return before;
}

void EndSending(const ReportTurn& turn, uint32_t before) {
  if (!turn.held) return;
  TableHold hold;
  Claim* c = ClaimOf(reinterpret_cast<HWND>(turn.window), GetCurrentThreadId());
  if (c == nullptr || c->depth == 0) return;
  c->sending = before;
  c->progress = NextEvent();
}

void ReleaseAbandonedReportTurns() {
  if (g_table == nullptr) return;
  TableHold hold;
  FreeClaim();
}

void GiveUpReportTurn(ReportTurn& turn) {
  if (!turn.held) return;
  turn.held = false;
  __asm__ __volatile__("" : : : "memory");
  TableHold hold;
  Claim* c = ClaimOf(reinterpret_cast<HWND>(turn.window), GetCurrentThreadId());
  if (c == nullptr || c->depth == 0) return;
  c->progress = NextEvent();
  if (--c->depth > 0) return;
  c->sending = 0;
  if (c->waiting == 0) Free(*c);  // else a frame of this thread below waits in the same place
}

}  // namespace kovrim
