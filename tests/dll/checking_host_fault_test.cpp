// A structured exception raised inside the host's conversion functions: when it comes while
// the series rule reads the resistance, the series becomes "E24"; anywhere else the call ends
// with the host's own exception, the text unchanged and CompoLock free. The host's function
// fails with operands of its own on the x87 stack: they are cleared either way.
#include <gtest/gtest.h>

#include <cwchar>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/seh.h"
#include "refhost/x87_state.h"

using namespace refhost;

namespace {

constexpr DWORD kHostException = 0xE0001234;

// This executable is the math library here: the conversion raises at the call numbered
// `g_faultAtCall` (counting from 1), and the rewriting leaves every text as it is.
int g_calls = 0;
int g_faultAtCall = 0;

}  // namespace

extern "C" long double __stdcall FaultyStrKyvToFloat(const wchar_t* text) {
  if (++g_calls == g_faultAtCall) {
    __asm__ __volatile__("fld1\n\tfldpi" : : : "st", "st(1)");
    RaiseException(kHostException, 0, 0, nullptr);
  }
  return static_cast<long double>(std::wcstod(text, nullptr));
}
extern "C" unsigned char __stdcall KeepingStrToStrKyv(wchar_t*, int) { return 0; }
__asm__(".section .drectve\n\t.ascii \" -export:StrKyvToFloat=FaultyStrKyvToFloat@4"
        " -export:StrToStrKyv=KeepingStrToStrKyv@8\"\n\t.text");

TEST(CheckingHostFault, FaultInTheSeriesReadGivesE24AndOtherwiseReachesTheHost) {
  Plugin plugin;
  HostWindow window;
  ModuleList modules;
  modules.Add(u"numlib.dll", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr))));
  modules.Commit();
  plugin.Api().PElectro(nullptr, window.Handle(), 9, modules.Variable(), 0);

  // Kind 9 reads slot 0 (notation: one conversion), slot 1 (one) and then the series rule
  // reads slot 0 again: the third conversion.
  const struct {
    int faultAtCall;
    uint32_t refusal;
    const wchar_t* after;
  } cases[] = {
      {0, 0, L"75;1;E24;"},          // no fault: E10 is no series name, E24 snaps 77 to 75
      {3, 0, L"77;1;E24;"},          // the series read fails: "E24", slot 0 not snapped
      {1, kHostException, nullptr},  // the notation rule's reading fails
      {2, kHostException, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faultAtCall);
    g_calls = 0;
    g_faultAtCall = c.faultAtCall;
    wchar_t text[32] = L"77;1;E10;";
    const uint32_t refusal =
        Refused([&] { plugin.Api().CtlValCompo(text, 30, 9, 9, 0, 0, 0); });
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(TagWord(), 0xFFFF);
    EXPECT_STREQ(text, c.after ? c.after : L"77;1;E10;");
    EXPECT_TRUE(plugin.LockIsFree());
  }
  EXPECT_TRUE(window.Messages().empty());
}
