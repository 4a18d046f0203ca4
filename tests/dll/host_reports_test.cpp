// Error reports from a worker thread to a host window that lives on another thread, while that
// window thread itself calls the plug-in, even to report: from its handler of 1029, or from its
// own message loop. The reports go out after CompoLock is left, so neither thread waits for the
// other for ever; each report is still complete when the worker's call returns, and reports
// never interleave. A handler that waits for a thread that reports, or a window that does not
// pump, holds up no report for ever, and none to another window at all; the handlers run under
// the host's x87 state. Reports waiting for one window are served in order, a report from the
// window's thread goes out inside the one ahead only when it handles that report's message,
// and a thread that ends inside its report leaves no turn behind. A watchdog ends the process as a failure rather than let a deadlock
// hang the suite.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/sample_circuit.h"
#include "refhost/seh.h"
#include "refhost/x87_state.h"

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

// Ends the process as a failure when `done` is not set within the watchdog's time: a
// deadlock fails instead of hanging the suite.
void WaitOrFail(const std::atomic<bool>& done, const char* what) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWatchdogSeconds);
  while (!done) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "watchdog: %s still waits after %d s: deadlock\n", what, kWatchdogSeconds);
      std::fflush(stderr);
      TerminateProcess(GetCurrentProcess(), 3);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Runs `body` on a thread of its own and waits for it under the watchdog.
void RunWatched(const std::function<void()>& body, const char* what) {
  std::atomic<bool> done{false};
  std::thread thread([&] {
    body();
    done = true;
  });
  WaitOrFail(done, what);
  thread.join();
}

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
    int results = 0, incompleteOnReturn = 0;
    RunWatched([&] {
      for (int i = 0; i < kReports; ++i) {
        results += workerElement.circuit.CalCompo(api, 5);
        // The report blocks the call until the window thread has handled all three messages.
        if (CountOf(window.Messages(), KOVRIM_MSG_DONE, kStepElse) != static_cast<size_t>(i + 1))
          ++incompleteOnReturn;
      }
    }, v.name);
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

namespace {

// Waits for `handle` while handling the messages sent to this thread, as a host's window
// thread waits for a thread of its own.
void WaitPumping(HANDLE handle) {
  while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
}

DWORD WINAPI RunBody(LPVOID body) {
  std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
  (*owned)();
  return 0;
}

// Runs `body` on a new thread; returns its handle (the caller closes it).
HANDLE StartThread(std::function<void()> body) {
  return CreateThread(nullptr, 0, &RunBody, new std::function<void()>(std::move(body)), 0, nullptr);
}

// A host window on a thread of its own that runs the tasks it is given and, in between and
// while it waits for one, handles the messages sent to it.
class WindowThread {
 public:
  WindowThread() {
    thread_ = std::thread([this] {
      window_ = new HostWindow();
      ready_ = true;
      for (;;) {
        WaitPumping(taskReady_);
        if (quit_) break;
        task_();
        SetEvent(taskDone_);
      }
      delete window_;
    });
    while (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~WindowThread() {
    quit_ = true;
    SetEvent(taskReady_);
    thread_.join();
    CloseHandle(taskReady_);
    CloseHandle(taskDone_);
  }
  HostWindow& Window() { return *window_; }

  // Runs `task` on the window thread and waits for it (a watchdog ends a deadlock).
  void Run(std::function<void()> task, const char* what) {
    task_ = std::move(task);
    SetEvent(taskReady_);
    RunWatched([&] { WaitForSingleObject(taskDone_, INFINITE); }, what);
  }

 private:
  HANDLE taskReady_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE taskDone_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::function<void()> task_;
  std::atomic<bool> ready_{false}, quit_{false};
  HostWindow* window_ = nullptr;
  std::thread thread_;
};

// The messages of one report, in order, as (message, text) pairs; the texts of 1029 are empty.
using Trace = std::vector<std::pair<UINT, std::u16string>>;
Trace TraceOf(const std::vector<ReceivedMessage>& messages) {
  Trace trace;
  for (const ReceivedMessage& m : messages) trace.emplace_back(m.message, m.text);
  return trace;
}
const std::pair<UINT, std::u16string> Buffer{KOVRIM_MSG_BUFFER, u""};
std::pair<UINT, std::u16string> Show(const char16_t* text) { return {KOVRIM_MSG_SHOW, text}; }
std::pair<UINT, std::u16string> Done(const char16_t* text) { return {KOVRIM_MSG_DONE, text}; }

}  // namespace

// The window's handler of 1028 starts a thread that reports and waits for it while it handles
// the messages sent to it: that thread's report goes out within the wait, as plain
// SendMessageW would have it, whether the report being shown is the window thread's own or a
// worker's.
TEST(BindingReports, AReportFromAThreadThatTheHandlerWaitsForGoesOut) {
  for (const bool fromWorker : {false, true}) {
    SCOPED_TRACE(fromWorker ? "a worker's report is shown" : "the window thread's own report is shown");
    Plugin plugin;
    const Exports& api = plugin.Api();
    WindowThread windowThread;
    HostWindow& window = windowThread.Window();
    plugin.Bind(window.Handle(), 9);
    bool started = false;
    window.OnShow([&] {
      if (started) return;
      started = true;
      HANDLE helper = StartThread([&] {
        UncalculatedElement element;
        element.circuit.CalCompo(api, 5);  // reports error 11
      });
      WaitPumping(helper);
      CloseHandle(helper);
    });
    UncalculatedElement element;
    if (fromWorker) {
      RunWatched([&] { element.circuit.CalCompo(api, 2); },  // reports error 10
                 "the worker's report");
    } else {
      windowThread.Run([&] { element.circuit.CalCompo(api, 2); }, "the window thread's report");
    }
    // The helper's report goes out while the first is shown: it cannot wait for its end, and
    // its text is in the host's one buffer when the first report ends.
    EXPECT_EQ(TraceOf(window.Messages()),
              (Trace{Buffer, Show(kCurrentElse), Buffer, Show(kStepElse), Done(kStepElse),
                     Done(kStepElse)}));
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

// A worker's report waits for a window whose thread does not handle messages; reports to
// other windows go on meanwhile, one after another, as many as come.
TEST(BindingReports, AHungWindowStallsOnlyTheReportsToIt) {
  Plugin plugin;
  const Exports& api = plugin.Api();
  HostWindow hung(true);
  HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  hung.OnBufferRequest([&] {
    SetEvent(entered);
    WaitForSingleObject(release, INFINITE);  // no message is handled meanwhile
  });
  ZeroHandleModules zeroHandle;  // PElectro reports error 1 to the window of its own call
  std::thread worker([&] { zeroHandle.Report(api, hung.Handle()); });
  WaitForSingleObject(entered, INFINITE);

  constexpr int kOwnReports = 100;
  std::vector<std::u16string> reports;
  RunWatched([&] {  // reports to its own window, handled at once on that thread
    HostWindow own;
    for (int i = 0; i < kOwnReports; ++i)
      zeroHandle.Report(api, own.Handle());
    reports = own.Reports();
  }, "a report to a window that handles its messages");
  EXPECT_EQ(reports, std::vector<std::u16string>(kOwnReports, u"0101;Kovrim.dll; Handle=0, error = 1"));
  SetEvent(release);
  worker.join();
  EXPECT_EQ(hung.Reports(), std::vector<std::u16string>{u"0101;Kovrim.dll; Handle=0, error = 1"});
  CloseHandle(entered);
  CloseHandle(release);
}

// The host's window procedure runs under the host's own x87 state: its control word and its
// exception flags, also for the messages its thread handles while its own report waits.
TEST(BindingReports, TheHandlersRunUnderTheHostsControlWordAndFlags) {
  constexpr uint16_t kHostFlags = 0x10;  // underflow, a masked exception, raised
  Plugin plugin;
  const Exports& api = plugin.Api();
  const uint16_t saved = ControlWord();
  SetControlWord(0x1332);  // invalid, zero divide, overflow unmasked
  const uint16_t kHostControlWord = ControlWord();  // as the processor keeps it
  SetControlWord(saved);

  // A report to a window of the reporting thread: its handlers run on that very thread.
  {
    HostWindow own;
    plugin.Bind(own.Handle(), 9);
    SetControlWord(kHostControlWord);
    SetExceptionFlags(kHostFlags);
    UncalculatedElement element;
    element.circuit.CalCompo(api, 2);
    const uint16_t flagsAfter = ExceptionFlags();
    SetControlWord(saved);
    EXPECT_EQ(flagsAfter, kHostFlags);
    const std::vector<ReceivedMessage> messages = own.Messages();
    ASSERT_EQ(messages.size(), 3u);
    for (const ReceivedMessage& m : messages) {
      EXPECT_EQ(m.controlWord, kHostControlWord) << m.message;
      EXPECT_EQ(m.x87Flags, kHostFlags) << m.message;
    }
  }

  // A window thread that reports from its own loop handles a worker's messages while its
  // report waits for the worker's to end.
  std::atomic<bool> stop{false}, stopped{false};
  bool stateSet = false;
  HostWindow window(true, [&] {
    if (!stateSet) {
      SetControlWord(kHostControlWord);
      stateSet = true;
    }
    if (stop) {
      stopped = true;
      return;
    }
    SetExceptionFlags(kHostFlags);
    UncalculatedElement element;
    element.circuit.CalCompo(api, 2);
  });
  plugin.Bind(window.Handle(), 9);
  RunWatched([&] {
    UncalculatedElement element;
    for (int i = 0; i < kReports; ++i) element.circuit.CalCompo(api, 5);
  }, "the worker's reports");
  stop = true;
  WaitOrFail(stopped, "the window thread's own reports");
  const std::vector<ReceivedMessage> messages = window.Messages();
  EXPECT_EQ(CountOf(messages, KOVRIM_MSG_SHOW, kStepElse), static_cast<size_t>(kReports));
  int wrong = 0;
  for (const ReceivedMessage& m : messages)
    wrong += m.controlWord != kHostControlWord || m.x87Flags != kHostFlags;
  EXPECT_EQ(wrong, 0) << "of " << messages.size() << " messages";
}

// A window procedure that fails during a report leaves nothing behind: later, while a
// worker's report is going out, the window thread reports from its handler of the worker's
// 1029 at once, inside that handler, time after time.
TEST(BindingReports, AfterAWindowProcedureFailedDuringAReportNestedReportsGoOutAtOnce) {
  constexpr DWORD kWindowException = 0xE0005A5A;
  constexpr int kNestedReports = 60;  // far beyond the watchdog if each waited a second
  for (const UINT failing : {KOVRIM_MSG_BUFFER, KOVRIM_MSG_SHOW}) {
    SCOPED_TRACE(failing);
    Plugin plugin;
    const Exports& api = plugin.Api();
    WindowThread windowThread;
    HostWindow& window = windowThread.Window();
    plugin.Bind(window.Handle(), 9);
    std::atomic<bool> fail{true};
    const auto raise = [&] {
      if (fail) RaiseException(kWindowException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    };
    if (failing == KOVRIM_MSG_BUFFER) window.OnBufferRequest(raise); else window.OnShow(raise);
    UncalculatedElement windowElement;
    uint32_t code = 0;
    windowThread.Run([&] { code = Refused([&] { windowElement.circuit.CalCompo(api, 2); }); },
                     "the failing report");
    EXPECT_EQ(code, kWindowException);
    fail = false;
    window.OnShow({});
    window.Clear();
    window.OnBufferRequest([&] {
      static thread_local bool nested = false;
      if (nested) return;
      nested = true;
      windowElement.circuit.CalCompo(api, 2);
      nested = false;
    });
    RunWatched([&] {
      UncalculatedElement element;
      for (int i = 0; i < kNestedReports; ++i) element.circuit.CalCompo(api, 5);
    }, "the nested reports");
    Trace expected;
    for (int i = 0; i < kNestedReports; ++i)
      expected.insert(expected.end(), {Buffer, Buffer, Show(kCurrentElse), Done(kCurrentElse),
                                       Show(kStepElse), Done(kStepElse)});
    EXPECT_EQ(TraceOf(window.Messages()), expected);
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

namespace {

constexpr char16_t kHandleZero[] = u"0101;Kovrim.dll; Handle=0, error = 1";

// Whether a message sent from another thread waits in this thread's queue.
bool SentMessageWaiting() {
  return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
}

// Handles the messages sent to this thread for `ms` milliseconds.
void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
}

// Reports one after the other, each as 1029, 1028, 1030 with its own text.
void ExpectOneAtATime(const Trace& trace) {
  ASSERT_EQ(trace.size() % 3, 0u);
  for (size_t i = 0; i < trace.size(); i += 3) {
    EXPECT_EQ(trace[i], Buffer) << i;
    EXPECT_EQ(trace[i + 1].first, static_cast<UINT>(KOVRIM_MSG_SHOW)) << i;
    EXPECT_EQ(trace[i + 2], Done(trace[i + 1].second.c_str())) << i;
  }
}

}  // namespace

// A worker's report has its buffer; before its 1028 the window's thread handles a message sent
// from an unrelated thread and reports from that handler. That report waits for the worker's
// to end, handling its messages meanwhile: both texts reach the host whole.
TEST(BindingReports, AReportFromAnUnrelatedThreadsMessageWaitsForTheOneGoingOut) {
  Plugin plugin;
  const Exports& api = plugin.Api();
  HostWindow window(true);
  plugin.Bind(window.Handle(), 9);
  UncalculatedElement windowElement;
  HANDLE unrelated = nullptr;
  window.OnBufferRequest([&] {
    if (unrelated != nullptr) return;  // the worker's request only
    unrelated = StartThread([&] {
      window.RunSent([&] {
        while (!SentMessageWaiting()) Sleep(1);  // the worker's 1028 is on its way
        windowElement.circuit.CalCompo(api, 2);  // reports error 10
      });
    });
    while (!SentMessageWaiting()) Sleep(1);  // the unrelated message comes before the 1028
  });
  RunWatched([&] {
    UncalculatedElement element;
    element.circuit.CalCompo(api, 5);  // reports error 11
    WaitForSingleObject(unrelated, INFINITE);
  }, "the report from the unrelated thread's message");
  CloseHandle(unrelated);
  EXPECT_EQ(TraceOf(window.Messages()),
            (Trace{Buffer, Show(kStepElse), Done(kStepElse), Buffer, Show(kCurrentElse),
                   Done(kCurrentElse)}));
  EXPECT_TRUE(plugin.LockIsFree());
}

// A thread that ends inside its report (ExitThread in the handler of its own window, or
// TerminateThread from the handler of the window it reports to) leaves no turn behind: many
// such threads hold up no later report, and two reports to one window still go out one after
// the other.
TEST(BindingReports, AThreadThatEndsInsideItsReportLeavesNoTurnBehind) {
  constexpr int kEndedThreads = 150;  // more than the table's claims
  Plugin plugin;
  const Exports& api = plugin.Api();
  HostWindow shared(true);
  ZeroHandleModules zeroHandle;
  for (const bool terminated : {false, true}) {
    SCOPED_TRACE(terminated ? "TerminateThread from the window's handler of 1028"
                            : "ExitThread in its own handler of 1028");
    std::atomic<HANDLE> current{nullptr};
    shared.OnShow(terminated ? std::function<void()>([&] {
      HANDLE thread;
      while ((thread = current.load()) == nullptr) Sleep(0);
      TerminateThread(thread, 0);
    }) : std::function<void()>());
    RunWatched([&] {
      for (int i = 0; i < kEndedThreads; ++i) {
        HANDLE thread = StartThread([&] {
          if (terminated) {
            zeroHandle.Report(api, shared.Handle());
          } else {
            HostWindow* own = new HostWindow();  // lost with its thread, as in such a host
            own->OnShow([] { ExitThread(0); });
            zeroHandle.Report(api, own->Handle());
          }
        });
        current = thread;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        current = nullptr;
      }
    }, "the reports after the ended threads");
    shared.OnShow({});
    shared.Clear();

    // A second report, started while the first is inside its 1029, waits for it to end.
    HANDLE second = nullptr;
    shared.OnBufferRequest([&] {
      if (second != nullptr) return;
      second = StartThread([&] { zeroHandle.Report(api, shared.Handle()); });
      PumpFor(300);  // its messages would come now if it did not wait
    });
    RunWatched([&] {
      zeroHandle.Report(api, shared.Handle());
      WaitForSingleObject(second, INFINITE);
    }, "two reports to one window");
    CloseHandle(second);
    shared.OnBufferRequest({});
    EXPECT_EQ(TraceOf(shared.Messages()),
              (Trace{Buffer, Show(kHandleZero), Done(kHandleZero), Buffer, Show(kHandleZero),
                     Done(kHandleZero)}));
    shared.Clear();
  }
  EXPECT_TRUE(plugin.LockIsFree());
}

// A report waits only for the reports ahead of it: while a worker reports time after time, as
// a host stepping a chain element does, another thread's single report goes out within a
// few of the worker's turns.
TEST(BindingReports, AReportWaitsOnlyForTheReportsAheadOfIt) {
  constexpr size_t kMostAhead = 4;  // the one going out, and the few taken while it came
  Plugin plugin;
  const Exports& api = plugin.Api();
  HostWindow window(true);
  window.OnBufferRequest([] { Sleep(2); });  // each turn lasts a little
  plugin.Bind(window.Handle(), 9);
  std::atomic<bool> stop{false};
  std::thread looping([&] {
    UncalculatedElement element;
    while (!stop) element.circuit.CalCompo(api, 5);  // reports error 11
  });
  size_t arrived = 0;
  RunWatched([&] {
    while (CountOf(window.Messages(), KOVRIM_MSG_DONE, kStepElse) < 20) Sleep(1);
    arrived = window.Messages().size();
    UncalculatedElement element;
    element.circuit.CalCompo(api, 2);  // reports error 10
  }, "the single report");
  stop = true;
  looping.join();
  const Trace trace = TraceOf(window.Messages());
  size_t ahead = 0, i = arrived;
  for (; i < trace.size() && trace[i] != Show(kCurrentElse); ++i) ahead += trace[i] == Show(kStepElse);
  ASSERT_LT(i, trace.size());
  EXPECT_LE(ahead, kMostAhead);
  ExpectOneAtATime(trace);
  EXPECT_TRUE(plugin.LockIsFree());
}

// The holder's window procedure reports again while another thread waits for the same window:
// the inner report goes out inside the holder's, and the waiting thread's after both, never
// between them.
TEST(BindingReports, AHolderThatReportsAgainKeepsItsTurnFromTheThreadWaiting) {
  Plugin plugin;
  const Exports& api = plugin.Api();
  ZeroHandleModules zeroHandle;
  std::unique_ptr<HostWindow> window;
  RunWatched([&] {
    window = std::make_unique<HostWindow>();  // on this thread: its handlers run inside the report
    plugin.Bind(window->Handle(), 9);
    UncalculatedElement outer, inner;
    HANDLE waiting = nullptr;
    window->OnBufferRequest([&] {
      if (waiting != nullptr) return;
      waiting = StartThread([&] { zeroHandle.Report(api, window->Handle()); });
      PumpFor(50);                     // it waits for the turn meanwhile
      inner.circuit.CalCompo(api, 2);  // reports error 10 inside the report going out
      PumpFor(50);                     // the turn is still this thread's
    });
    outer.circuit.CalCompo(api, 5);  // reports error 11
    WaitPumping(waiting);
    CloseHandle(waiting);
    window->OnBufferRequest({});
  }, "the holder's reports and the waiting one");
  EXPECT_EQ(TraceOf(window->Messages()),
            (Trace{Buffer, Buffer, Show(kCurrentElse), Done(kCurrentElse), Show(kStepElse),
                   Done(kStepElse), Buffer, Show(kHandleZero), Done(kHandleZero)}));
  EXPECT_TRUE(plugin.LockIsFree());
}

// The window's thread, inside a worker's 1029, makes the worker report again (it sends to a
// window of the worker's) and then reports itself: when the worker's inner report has ended,
// its turn shows again that it waits inside its first 1029, so the window thread's report goes
// out at once, time after time.
TEST(BindingReports, AfterAHoldersInnerReportItsTurnShowsTheMessageItIsInside) {
  constexpr int kRounds = 40;  // far beyond the watchdog if each waited a second
  Plugin plugin;
  const Exports& api = plugin.Api();
  HostWindow window(true);
  plugin.Bind(window.Handle(), 9);
  UncalculatedElement workerInner, windowElement;
  std::unique_ptr<HostWindow> workerWindow;
  bool inside = false;
  window.OnBufferRequest([&] {
    if (inside) return;  // the requests of the two inner reports
    inside = true;
    workerWindow->RunSent([&] { workerInner.circuit.CalCompo(api, 2); });  // error 10
    windowElement.circuit.CalCompo(api, 2);                                // error 10
    inside = false;
  });
  RunWatched([&] {
    workerWindow = std::make_unique<HostWindow>();
    UncalculatedElement element;
    for (int i = 0; i < kRounds; ++i) element.circuit.CalCompo(api, 5);  // error 11
    workerWindow.reset();
  }, "the inner reports");
  Trace expected;
  for (int i = 0; i < kRounds; ++i)
    expected.insert(expected.end(), {Buffer, Buffer, Show(kCurrentElse), Done(kCurrentElse),
                                     Buffer, Show(kCurrentElse), Done(kCurrentElse),
                                     Show(kStepElse), Done(kStepElse)});
  EXPECT_EQ(TraceOf(window.Messages()), expected);
  EXPECT_TRUE(plugin.LockIsFree());
}
