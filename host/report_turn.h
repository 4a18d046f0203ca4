// Turns per host window, so that the reports of several threads to one window go out one
// after the other and do not interleave in the host's buffer, while reports to other windows
// go on meanwhile.
//
// A turn is only waited for a bounded time: when its holder has sent nothing for
// kReportTurnPatienceMs (its window's thread is hung, or waits for this very thread in a way
// the module cannot see, such as a handler waiting for a thread it started), the report goes
// out without it. No wait of the module is then unbounded except SendMessageW's own, so
// reports cannot deadlock where plain SendMessageW would not.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kovrim {

// How long a report waits while the turn's holder makes no progress.
inline constexpr DWORD kReportTurnPatienceMs = 1000;

// What a call records of its turn, for the frame's unwind when the host's window procedure
// raises during the report.
struct ReportTurn {
  uintptr_t window = 0;
  volatile bool held = false;
};

// Takes the turn of `window` (or takes it again when this thread holds it); meanwhile handles
// the messages that other threads send to this thread's windows, as SendMessageW does while
// it waits. Without the turn (`turn.held` false) once waiting could not end: the holder sends
// to this thread while it is inside a handler (it reports from its handler of 1029), or the
// holder has made no progress for the patience, or every entry of the table is taken.
void TakeReportTurn(HWND window, DWORD windowThread, ReportTurn& turn);

// Around each message sent under a turn: whether the holder waits for its window's thread,
// and its progress. BeginSending gives what EndSending restores: a report of this thread may
// go out to the same window while it waits (from a handler of a message sent to it).
bool BeginSending(const ReportTurn& turn);
void EndSending(const ReportTurn& turn, bool before);

// Ends the turn recorded in `turn`, if it is held; also on the way out of a fault.
void GiveUpReportTurn(ReportTurn& turn);

}  // namespace kovrim
