// Error reports from a worker thread to a host window that lives on another thread, while that
// window thread itself calls the plug-in: from its handler of 1029, or from its own message
// loop. The reports go out after CompoLock is left, so neither thread waits for the other for
// ever; each report is still complete when the worker's call returns. A watchdog ends the
// process as a failure rather than let a deadlock hang the suite.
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
constexpr char16_t kStepElse[] = u"0101;Kovrim.dll; Else, error = 11";

size_t CountOf(const std::vector<ReceivedMessage>& messages, UINT message) {
  size_t n = 0;
  for (const ReceivedMessage& m : messages) n += m.message == message;
  return n;
}

}  // namespace

TEST(BindingReports, AWindowThreadThatCallsThePluginWhileAWorkerReportsGoesOn) {
  enum class Where { InItsHandlerOf1029, InItsOwnLoop };
  for (const Where where : {Where::InItsHandlerOf1029, Where::InItsOwnLoop}) {
    SCOPED_TRACE(where == Where::InItsHandlerOf1029 ? "handler of 1029" : "own loop");
    Plugin plugin;
    const Exports& api = plugin.Api();
    std::wstring catalogue(600, L'\0');
    api.GetCompo(catalogue.data(), 500, 9, 0);

    std::atomic<int> windowCalls{0}, windowMismatches{0};
    const auto windowThreadCall = [&] {
      wchar_t text[600] = {};
      api.GetCompo(text, 500, 9, 0);
      if (catalogue.c_str() != std::wstring(text)) ++windowMismatches;
      ++windowCalls;
    };
    HostWindow window(true, where == Where::InItsOwnLoop ? std::function<void()>(windowThreadCall)
                                                         : std::function<void()>());
    if (where == Where::InItsHandlerOf1029) window.OnBufferRequest(windowThreadCall);
    plugin.Bind(window.Handle(), 9);

    // An element of a kind the module does not calculate: every mode-5 call reports error 11.
    SampleCircuit circuit(SampleOfKind(KOVRIM_ELEM_STANDARD));
    circuit.Element().ElemKind = KOVRIM_ELEM_CHAIN;
    std::atomic<bool> done{false};
    int results = 0, incompleteOnReturn = 0;
    std::thread worker([&] {
      for (int i = 0; i < kReports; ++i) {
        results += circuit.CalCompo(api, 5);
        // The report blocks the call until the window thread has handled all three messages.
        if (CountOf(window.Messages(), KOVRIM_MSG_DONE) != static_cast<size_t>(i + 1))
          ++incompleteOnReturn;
      }
      done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWatchdogSeconds);
    while (!done) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "watchdog: the worker's reports still wait after %d s: deadlock\n",
                     kWatchdogSeconds);
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();

    EXPECT_EQ(results, kReports);  // result 1 for every call
    EXPECT_EQ(incompleteOnReturn, 0);
    EXPECT_GE(windowCalls.load(), where == Where::InItsHandlerOf1029 ? kReports : 1);
    EXPECT_EQ(windowMismatches.load(), 0);
    const std::vector<ReceivedMessage> messages = window.Messages();
    ASSERT_EQ(messages.size(), 3u * kReports);
    for (size_t i = 0; i < messages.size(); i += 3) {
      EXPECT_EQ(messages[i].message, static_cast<UINT>(KOVRIM_MSG_BUFFER));
      EXPECT_EQ(messages[i].wParam, 10000u);
      EXPECT_EQ(messages[i + 1].message, static_cast<UINT>(KOVRIM_MSG_SHOW));
      EXPECT_EQ(messages[i + 1].text, kStepElse);
      EXPECT_EQ(messages[i + 2].message, static_cast<UINT>(KOVRIM_MSG_DONE));
      EXPECT_EQ(messages[i + 2].wParam, messages[i + 1].wParam);
    }
    EXPECT_TRUE(plugin.LockIsFree());
  }
}
