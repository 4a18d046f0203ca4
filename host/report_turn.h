// Turns per host window, so that the reports of several threads to one window go out one
// after the other and do not interleave in the host's buffer, while reports to other windows
// go on meanwhile.
//
// The reports waiting for a window's turn are served in the order they came (a ticket each),
// so that a report waits only for those ahead of it, however often another thread reports.
// A turn whose thread has ended (inside its report) or whose window no longer exists is
// freed as soon as a report looks at it. Every copy of the module in a process (the DLL
// loaded under another name) uses the one table of the process.
//
// A turn is only waited for a bounded time: when the reports ahead have made no progress for
// kReportTurnPatienceMs (the window's thread is hung, or waits for this very thread in a way
// the module cannot see, such as a handler waiting for a thread it started), the report goes
// out without it. No wait of the module is then unbounded except SendMessageW's own, so
// reports cannot deadlock where plain SendMessageW would not.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kovrim {

// How long a report waits while the reports ahead of it make no progress.
inline constexpr DWORD kReportTurnPatienceMs = 1000;

// How long a report from the window's thread, made while that thread handles a message sent
// from another thread, watches the holder stay inside one message sent to this thread, with
// nothing sent to this thread meanwhile, before it holds that it is handling that very message
// (waiting would never end). A message of the holder that is on its way arrives within this
// time and is handled in the wait; one that this thread answered before it began to wait
// shows as ended as soon as the holder's thread runs again.
inline constexpr DWORD kReportTurnInsideHolderMs = 20;

// What a call records of its turn, for the frame's unwind when the host's window procedure
// raises during the report.
struct ReportTurn {
  uintptr_t window = 0;
  volatile bool held = false;
};

// Takes the turn of `window` (or takes it again when this thread holds it); meanwhile handles
// the messages that other threads send to this thread's windows, as SendMessageW does while
// it waits. Without the turn (`turn.held` false) once waiting could not end: this thread is
// the window's and handles the holder's message (it reports from its handler of 1029), or
// the reports ahead have made no progress for the patience; and when the window does not
// exist.
void TakeReportTurn(HWND window, DWORD windowThread, ReportTurn& turn);

// Around each message sent under a turn: which message the holder is inside, and its
// progress. BeginSending gives what EndSending restores: a report of this thread may go out
// to the same window while it waits (from a handler of a message sent to it).
uint32_t BeginSending(const ReportTurn& turn);
void EndSending(const ReportTurn& turn, uint32_t before);

// Ends the turn recorded in `turn`, if it is held; also on the way out of a fault.
void GiveUpReportTurn(ReportTurn& turn);

// When the module is unloaded: frees the turns whose thread or window is gone, with the
// thread handles they keep (the table itself outlives the module, for the other copies).
void ReleaseAbandonedReportTurns();

}  // namespace kovrim
