// The plug-in as the loader sees it: called from another DLL's DllMain under the loader lock
// (at attach, at an unload's detach and at the end of the process), loaded twice under two
// names, and unloaded after a thread ended inside its report.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/process_resources.h"
#include "refhost/sample_circuit.h"
#include "tests/loader/loader_probe.h"

using namespace refhost;

namespace {

constexpr char16_t kHandleZero[] = u"0101;Kovrim.dll; Handle=0, error = 1";
constexpr int kProbeCalls = 6;

std::wstring Hex(const void* p) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  return text;
}

// Runs `command` and gives its standard output and exit status (~0u when it did not end).
std::pair<std::string, DWORD> RunProgram(std::wstring command) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  CreatePipe(&read, &write, &inherit, 0);
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = start.hStdError = write;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &start, &process);
  CloseHandle(write);
  std::string output;
  char chunk[256];
  DWORD got = 0;
  while (started && ReadFile(read, chunk, sizeof chunk, &got, nullptr) && got > 0) output.append(chunk, got);
  CloseHandle(read);
  DWORD status = ~0u;
  if (started && WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &status);
  if (started) {
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  return {output, status};
}

}  // namespace

// Another DLL imports the plug-in and calls it from its DllMain, at attach and at the detach
// of its unload: texts, a picture, a report to a window of its own thread and one to a window
// of another thread, a refusal caught, all as outside a DllMain. Whether the plug-in was
// loaded first, or comes in as that DLL's import and goes out with it.
TEST(Loader, ExportsAnswerFromAnotherDllsDllMainAtAttachAndDetach) {
  for (const bool loadedFirst : {true, false}) {
    SCOPED_TRACE(loadedFirst ? "the plug-in loaded first" : "the plug-in loaded as the import");
    std::unique_ptr<Plugin> plugin;
    if (loadedFirst) plugin = std::make_unique<Plugin>();
    HostWindow other(true);
    LoaderProbeRecord record{};
    record.otherWindow = other.Handle();
    SetEnvironmentVariableW(LOADER_PROBE_VARIABLE, Hex(&record).c_str());
    HMODULE probe = LoadLibraryW((ExecutableFolder() + L"\\loader_probe.dll").c_str());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(FreeLibrary(probe) && GetModuleHandleW(L"loader_probe.dll") == nullptr, TRUE);
    SetEnvironmentVariableW(LOADER_PROBE_VARIABLE, nullptr);
    for (const int phase : {kProbeAttach, kProbeDetach}) {
      EXPECT_EQ(record.calls[phase], kProbeCalls) << phase;
      EXPECT_EQ(record.answered[phase], record.calls[phase]) << phase << ": " << record.firstFailure[phase];
    }
    EXPECT_EQ(other.Reports(), std::vector<std::u16string>(2, kHandleZero));
    EXPECT_EQ(GetModuleHandleW(L"Kovrim.dll") != nullptr, loadedFirst);
    if (plugin) {
      EXPECT_TRUE(plugin->LockIsFree());
    }
  }
}

// The same calls from a DllMain while the process ends, after its main has returned.
TEST(Loader, ExportsAnswerFromADllMainAtTheEndOfTheProcess) {
  const auto [output, status] = RunProgram(L"\"" + ExecutableFolder() + L"\\loader_exit_host.exe\"");
  EXPECT_EQ(status, 0u) << output;
  EXPECT_EQ(output, "at process exit: " + std::to_string(kProbeCalls) + " of " +
                        std::to_string(kProbeCalls) + " calls answered\n");
}

// A copy of the DLL under another name is a module of its own: its own binding and lock. Its
// reports to a window that the other copy reports to take turns with the other's all the same.
TEST(Loader, TwoCopiesUnderTwoNamesKeepTheirOwnStateAndTakeTurnsAtOneWindow) {
  constexpr int kReports = 100;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"kovrim-copies-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring copy = folder + L"\\KovrimSecond.dll";
  ASSERT_TRUE(CopyFileW((ExecutableFolder() + L"\\Kovrim.dll").c_str(), copy.c_str(), FALSE));
  {
    Plugin first;
    Plugin second(folder, ExecutableFolder(), L"KovrimSecond.dll");
    ASSERT_NE(first.Module(), second.Module());

    HostWindow one(true), two(true);
    first.Bind(one.Handle(), 9);
    second.Bind(two.Handle(), 9);
    SampleCircuit uncalculated{SampleOfKind(KOVRIM_ELEM_STANDARD)};
    uncalculated.Element().ElemKind = KOVRIM_ELEM_CHAIN;  // error 10 to the bound window
    uncalculated.CalCompo(first.Api(), 2);
    uncalculated.CalCompo(second.Api(), 2);
    uncalculated.CalCompo(second.Api(), 2);
    EXPECT_EQ(one.Reports().size(), 1u);
    EXPECT_EQ(two.Reports().size(), 2u);

    HostWindow shared(true);
    std::vector<std::thread> workers;
    for (const Plugin* plugin : {&first, &second})
      workers.emplace_back([&, plugin] {
        ZeroHandleModules zeroHandle;
        for (int i = 0; i < kReports; ++i) zeroHandle.Report(plugin->Api(), shared.Handle());
      });
    for (std::thread& worker : workers) worker.join();
    const std::vector<ReceivedMessage> m = shared.Messages();
    ASSERT_EQ(m.size(), 6u * kReports);
    int interleaved = 0;
    for (size_t i = 0; i < m.size(); i += 3)
      interleaved += m[i].message != KOVRIM_MSG_BUFFER || m[i + 1].message != KOVRIM_MSG_SHOW ||
                     m[i + 2].message != KOVRIM_MSG_DONE || m[i + 1].text != kHandleZero;
    EXPECT_EQ(interleaved, 0);
    EXPECT_TRUE(first.LockIsFree());
    EXPECT_TRUE(second.LockIsFree());
  }
  EXPECT_TRUE(DeleteFileW(copy.c_str()));
  RemoveDirectoryW(folder.c_str());
}

// Once every call has returned, an unload leaves no handle behind, not even for a thread that
// ended inside its report (its turn keeps the thread's handle until it is freed).
TEST(Loader, AnUnloadAfterAThreadEndedInsideItsReportLeavesNoHandle) {
  ZeroHandleModules zeroHandle;
  HMODULE mathLibrary = LoadLibraryW((ExecutableFolder() + L"\\numlib.dll").c_str());
  std::vector<std::unique_ptr<HostWindow>> windows;  // each lost with its thread's end
  struct Reporter {
    const Exports* api;
    ZeroHandleModules* zeroHandle;
    HostWindow* window;
    static DWORD WINAPI Run(LPVOID self) {
      auto* r = static_cast<Reporter*>(self);
      r->window = new HostWindow();
      r->window->OnShow([] { ExitThread(0); });
      r->zeroHandle->Report(*r->api, r->window->Handle());
      return 0;
    }
  };
  const auto endInsideReport = [&] {
    Plugin plugin;
    Reporter reporter{&plugin.Api(), &zeroHandle, nullptr};
    HANDLE thread = CreateThread(nullptr, 0, &Reporter::Run, &reporter, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    windows.emplace_back(reporter.window);
    EXPECT_EQ(reporter.window->Reports(), std::vector<std::u16string>{kHandleZero});
  };
  {
    Plugin plugin;  // the first report makes what the process keeps for all reports
    HostWindow window;
    zeroHandle.Report(plugin.Api(), window.Handle());
  }
  const uint32_t before = OpenHandles();
  for (int i = 0; i < 5; ++i) endInsideReport();
  EXPECT_LE(OpenHandles(), before);
  FreeLibrary(mathLibrary);
}
