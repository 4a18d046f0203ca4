// An export called on a thread with little stack left either completes or overflows at its
// entry, before it takes CompoLock or allocates anything: the host gets the stack-overflow
// exception of its own thread, and the process stays whole (another thread allocates memory
// and starts threads afterwards). A watchdog ends the process as a failure rather than let a
// wedged system lock hang the suite.
#include <gtest/gtest.h>

#include <windows.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "refhost/export_calls.h"
#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/seh.h"

using namespace refhost;

namespace {

constexpr int kWatchdogSeconds = 20;
constexpr size_t kKiB = 1024;
// The pages at the bottom of a thread's stack: touching them raises the stack overflow.
constexpr size_t kGuardBytes = 8 * kKiB;

struct Call {
  std::string name;
  std::function<void(const Exports&, Records&)> run;
};

// One valid call of each export, and a step that reports to a window of another thread.
std::vector<Call> EveryExport() {
  std::vector<Call> calls;
  std::set<std::string> seen;
  for (PointerCase& c : PointerCases()) {
    if (!seen.insert(c.call).second) continue;
    calls.push_back({c.call, [run = c.run](const Exports& api, Records& r) { run(api, r, kValidPointer); }});
  }
  calls.push_back({"RInCompo", [](const Exports& api, Records&) { api.RInCompo(0, 0, 0, 0); }});
  calls.push_back({"GetTypOp", [](const Exports& api, Records&) { api.GetTypOp(); }});
  calls.push_back({"Identity", [](const Exports& api, Records&) {
    uint8_t bufs[5][64];
    api.Identity(bufs[0], 63, bufs[1], 63, bufs[2], 63, bufs[3], 63, bufs[4], 63);
  }});
  calls.push_back({"ImagCompo", [](const Exports& api, Records& r) {
    api.ImagCompo(3, &r.bitmap, 0);
    api.SupImage(&r.bitmap);
  }});
  calls.push_back({"PointCompo", [](const Exports& api, Records& r) { api.PointCompo(&r.compos[0]); }});
  calls.push_back({"CalCompo, reporting error 10", [](const Exports& api, Records& r) {
    r.elems[0].ElemKind = KOVRIM_ELEM_CHAIN;
    api.CalCompo(2, r.compos.Variable(), r.elems.Variable(), 9, 0, 0, r.currents.Variable(),
                 r.lastVoltages.Variable(), &r.out, r.voltages.Variable(), 0, 0,
                 r.temps.Variable(), ExtendedSlot(0), ExtendedSlot(25), ExtendedSlot(1e-3L), 0,
                 r.msg, 400, 0, &r.status, TUnused8{});
    r.elems[0].ElemKind = KOVRIM_ELEM_STANDARD;
  }});
  return calls;
}

// Ends the process when `body` does not end within the watchdog's time.
void WithinWatchdog(const char* what, const std::function<void()>& body) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread watchdog([&] {  // started first: it needs nothing of the heap to fire
    if (WaitForSingleObject(done, kWatchdogSeconds * 1000) == WAIT_OBJECT_0) return;
    std::fprintf(stderr, "watchdog: %s still waits after %d s: a lock stays held\n", what,
                 kWatchdogSeconds);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
  });
  body();
  SetEvent(done);
  watchdog.join();
  CloseHandle(done);
}

uintptr_t StackBottom() {
  uintptr_t bottom;
  __asm__ __volatile__("movl %%fs:0xE0C, %0" : "=r"(bottom));  // TEB DeallocationStack
  return bottom;
}

uintptr_t StackPointer() {
  uintptr_t esp;
  __asm__ __volatile__("movl %%esp, %0" : "=r"(esp));
  return esp;
}

struct Trial {
  const Exports* api;
  Records* records;
  const Call* call;
  size_t left;        // bytes of stack above the guard pages when the export is called
  uint32_t code = 0;  // the exception the call ended with, 0 when it completed
};

__attribute__((noinline)) void CallExport(Trial& t) {
  t.code = Refused([&] { t.call->run(*t.api, *t.records); });
}

DWORD WINAPI RunTrial(LPVOID context) {
  Trial& t = *static_cast<Trial*>(context);
  const uintptr_t floor = StackBottom() + kGuardBytes + t.left;
  const uintptr_t esp = StackPointer();
  volatile char* descent = static_cast<char*>(alloca(esp - floor - 512));  // page by page
  descent[0] = 0;
  CallExport(t);
  return 0;
}

// What a host thread still needs of the system: the heap and new threads.
void TheProcessIsWhole() {
  for (int i = 0; i < 100; ++i) std::free(std::malloc(64 + 512 * i));
  auto owned = std::make_unique<std::vector<int>>(1000, 7);
  std::thread([] { std::free(std::malloc(4096)); }).join();
  EXPECT_EQ(owned->at(999), 7);
}

}  // namespace

TEST(BindingStack, EveryExportOnAThreadWithLittleStackLeftCompletesOrOverflowsCleanly) {
  Plugin plugin;
  HostWindow window(true);
  plugin.Bind(window.Handle(), 9);
  const Exports& api = plugin.Api();
  Records records(plugin, window.Handle());
  int overflows = 0;
  for (const Call& call : EveryExport()) {
    SCOPED_TRACE(call.name);
    for (const size_t left : {4 * kKiB, 6 * kKiB, 8 * kKiB, 10 * kKiB, 12 * kKiB, 16 * kKiB,
                              24 * kKiB, 32 * kKiB, 48 * kKiB, 64 * kKiB}) {
      SCOPED_TRACE(left / kKiB);
      Trial trial{&api, &records, &call, left};
      WithinWatchdog(call.name.c_str(), [&] {
        HANDLE thread = CreateThread(nullptr, 0, &RunTrial, &trial, 0, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        TheProcessIsWhole();
      });
      if (left >= 64 * kKiB) {
        EXPECT_EQ(trial.code, 0u);
      } else {
        EXPECT_TRUE(trial.code == 0 || trial.code == EXCEPTION_STACK_OVERFLOW) << std::hex << trial.code;
      }
      overflows += trial.code == EXCEPTION_STACK_OVERFLOW;
      EXPECT_TRUE(plugin.LockIsFree(kWatchdogSeconds * 1000));
    }
  }
  EXPECT_GT(overflows, 0);  // the smallest stacks are too small for a call
}

