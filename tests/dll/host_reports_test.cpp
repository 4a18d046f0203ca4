// Error reports from a worker thread to a host window that lives on another thread, while that
// window thread itself calls the plug-in, even to report: from its handler of 1029, or from its
// own message loop. The reports go out after CompoLock is left, so neither thread waits for the
// other for ever; each report is still complete when the worker's call returns, and reports
// never interleave. A watchdog ends the process as a failure rather than let a deadlock hang
// the suite.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/sample_circuit.h"

using namespace refhost;

namespace {

constexpr int kReports = 200;
constexpr int kWatchdogSeconds = 30;
constexpr char16_t kCurrentElse[] = u"0101;Kovrim.dll; Else, error = 10";
constexpr char16_t kStepElse[] = u"0101;Kovrim.dll; Else, error = 11";

size_t CountOf(const std::vector<ReceivedMessage>& messages, UINT message, const char16_t* text) {
  size_t n = 0;
  for (const ReceivedMessage& m : messages) n += m.message == message && m.text == text;
  return n;
}

// Reports of error 10 (mode 2) or 11 (mode 5): an element of a kind the module does not
// calculate.
struct UncalculatedElement {
  SampleCircuit circuit{SampleOfKind(KOVRIM_ELEM_STANDARD)};
  UncalculatedElement() { circuit.Element().ElemKind = KOVRIM_ELEM_CHAIN; }
};

// The three messages of one report, in order, with its text.
void ExpectReport(const std::vector<ReceivedMessage>& m, size_t first, size_t show,
                  size_t done, const char16_t* text) {
  EXPECT_EQ(m[first].message, static_cast<UINT>(KOVRIM_MSG_BUFFER)) << first;
  EXPECT_EQ(m[first].wParam, 10000u);
  EXPECT_EQ(m[show].message, static_cast<UINT>(KOVRIM_MSG_SHOW)) << show;
  EXPECT_EQ(m[show].text, text) << show;
  EXPECT_EQ(m[done].message, static_cast<UINT>(KOVRIM_MSG_DONE)) << done;
  EXPECT_EQ(m[done].text, text) << done;
}

}  // namespace

TEST(BindingReports, AWindowThreadThatCallsThePluginWhileAWorkerReportsGoesOn) {
  const struct {
    const char* name;
    bool inHandler;    // in its handler of 1029, else in its own loop between messages
    bool itReports;    // CalCompo reporting error 10, else GetCompo
  } variants[] = {
      {"GetCompo in the handler of 1029", true, false},
      {"GetCompo in its own loop", false, false},
      {"a report of its own in the handler of 1029", true, true},
      {"a report of its own in its own loop", false, true},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    Plugin plugin;
    const Exports& api = plugin.Api();
    std::wstring catalogue(600, L'\0');
    api.GetCompo(catalogue.data(), 500, 9, 0);

    std::atomic<int> windowCalls{0}, windowMismatches{0};
    UncalculatedElement windowElement;
    bool inWindowCall = false;  // the window thread's own report asks for a buffer too
    const auto windowThreadCall = [&] {
      if (inWindowCall) return;
      inWindowCall = true;
      if (v.itReports) {
        if (windowElement.circuit.CalCompo(api, 2) != 1) ++windowMismatches;
      } else {
        wchar_t text[600] = {};
        api.GetCompo(text, 500, 9, 0);
        if (std::wstring(text) != catalogue.c_str()) ++windowMismatches;
      }
      ++windowCalls;
      inWindowCall = false;
    };
    HostWindow window(true, v.inHandler ? std::function<void()>() : std::function<void()>(windowThreadCall));
    if (v.inHandler) window.OnBufferRequest(windowThreadCall);
    plugin.Bind(window.Handle(), 9);

    UncalculatedElement workerElement;
    std::atomic<bool> done{false};
    int results = 0, incompleteOnReturn = 0;
    std::thread worker([&] {
      for (int i = 0; i < kReports; ++i) {
        results += workerElement.circuit.CalCompo(api, 5);
        // The report blocks the call until the window thread has handled all three messages.
        if (CountOf(window.Messages(), KOVRIM_MSG_DONE, kStepElse) != static_cast<size_t>(i + 1))
          ++incompleteOnReturn;
      }
      done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWatchdogSeconds);
    while (!done) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "watchdog: the worker's reports still wait after %d s (%s): deadlock\n",
                     kWatchdogSeconds, v.name);
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    window.OnBufferRequest({});
    const std::vector<ReceivedMessage> m = window.Messages();  // the loop may still report

    EXPECT_EQ(results, kReports);  // result 1 for every call
    EXPECT_EQ(incompleteOnReturn, 0);
    EXPECT_GE(windowCalls.load(), v.inHandler ? kReports : 1);
    EXPECT_EQ(windowMismatches.load(), 0);
    EXPECT_EQ(CountOf(m, KOVRIM_MSG_SHOW, kStepElse), static_cast<size_t>(kReports));
    if (v.inHandler && v.itReports) {
      // The window thread's report goes out inside the worker's request for a buffer.
      ASSERT_EQ(m.size(), 6u * kReports);
      for (size_t i = 0; i < m.size(); i += 6) {
        ExpectReport(m, i + 1, i + 2, i + 3, kCurrentElse);
        ExpectReport(m, i, i + 4, i + 5, kStepElse);
      }
    } else {
      // Reports one after the other, never interleaved.
      for (size_t i = 0; i + 2 < m.size(); i += 3)
        ExpectReport(m, i, i + 1, i + 2, m[i + 1].text == kStepElse ? kStepElse : kCurrentElse);
    }
    EXPECT_TRUE(plugin.LockIsFree());
  }
}
