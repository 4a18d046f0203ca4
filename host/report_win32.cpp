// Error reports: 1029 asks the host for a text buffer, 1028 and 1030 hand it over.
#include <windows.h>

#include <algorithm>

#include "host/error_texts.h"
#include "host/module_state.h"
#include "host/report.h"
#include "host/report_turn.h"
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
PendingReport g_pending;

// One message of the report, recorded in the turn's entry while it is on its way.
LRESULT SendOne(HWND target, const ReportTurn& turn, UINT message, WPARAM wParam) {
  const uint32_t before = BeginSending(turn);
  const LRESULT result = SendMessageW(target, message, wParam, 0);
  EndSending(turn, before);
  return result;
}

}  // namespace

bool g_reportDue = false;

void ReportHostError(uintptr_t window, std::u16string_view text) {
  g_pending.window = window;
  g_pending.length = std::min(text.size(), kReportTextCapacity);
  std::copy_n(text.begin(), g_pending.length, g_pending.text);
  g_pending.text[g_pending.length] = u'\0';
  g_reportDue = true;
}

void ReportHostError(std::u16string_view text) { ReportHostError(State().hostWnd, text); }

bool TakePendingReport(PendingReport& report) {
  if (!g_reportDue) return false;
  g_reportDue = false;
  report = g_pending;
  return true;
}

void DropPendingReport() { g_reportDue = false; }

void SendReport(const PendingReport& report, ReportTurn& turn) {
  const HWND target = reinterpret_cast<HWND>(report.window);
  TakeReportTurn(target, GetWindowThreadProcessId(target, nullptr), turn);
  const LRESULT buffer = SendOne(target, turn, KOVRIM_MSG_BUFFER, 10000);
  if (buffer != 0) {  // no buffer to write into: writing through 0 would crash the host
    char16_t* dest = reinterpret_cast<char16_t*>(buffer);
    std::copy_n(report.text, report.length + 1, dest);
    SendOne(target, turn, KOVRIM_MSG_SHOW, static_cast<WPARAM>(buffer));
    SendOne(target, turn, KOVRIM_MSG_DONE, static_cast<WPARAM>(buffer));
  }
  GiveUpReportTurn(turn);
}

}  // namespace kovrim
