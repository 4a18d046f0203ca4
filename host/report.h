// ReportHostError: hands one error text to a host window by three synchronous messages.
//
// A report is fixed under CompoLock (its text and its window) and sent only after the lock is
// left, by the frame of the export that reports, from the same thread and before the export
// returns. The host's window thread may then call locked exports, even ones that report, while
// it handles the messages (from its handler of 1029, or from its own loop while the reporting
// thread waits for it) without a deadlock; no wait of a report is unbounded but SendMessageW's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/report_turn.h"

namespace kovrim {

// Fixes a report to `window` (HostWnd, or the HostWindow argument inside PElectro). Called
// under CompoLock as the last thing an export does; the text is copied. When the host answers
// the buffer request with no buffer, nothing is copied and no further message is sent.
void ReportHostError(uintptr_t window, std::u16string_view text);

// The same, to HostWnd.
void ReportHostError(std::u16string_view text);

// The longest report text the module has (46 characters) fits with room to spare.
inline constexpr size_t kReportTextCapacity = 63;

// A report fixed under the lock, on its way to the window.
struct PendingReport {
  uintptr_t window;
  size_t length;
  char16_t text[kReportTextCapacity + 1];
};

// Under CompoLock: whether this call fixed a report. Inline: every locked export asks on its
// way out, and almost never has one.
extern bool g_reportDue;
inline bool ReportDue() { return g_reportDue; }

// Under CompoLock: moves the report this call fixed into `report` and leaves none behind;
// false when there is none.
bool TakePendingReport(PendingReport& report);

// Under CompoLock, when a fault unwinds the call: the report it fixed is not sent.
void DropPendingReport();

// After CompoLock is left, with the host's x87 state in force again: the three messages, in
// order, from this thread. Reports to one window go out one after the other, never
// interleaved in the ordinary cases, as when the lock was held (the host answers 1029 with a
// buffer of its own); reports to different windows do not wait for each other
// (host/report_turn.h). `turn` records the turn this call holds, so that a fault raised by
// the host's window procedure can give it up on its way out (GiveUpReportTurn).
void SendReport(const PendingReport& report, ReportTurn& turn);

}  // namespace kovrim
