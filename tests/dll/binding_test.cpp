// Loading, binding through PElectro, error reports and the x87 control word.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/stack_call.h"
#include "refhost/x87_state.h"

using namespace refhost;

namespace {

// Loads the plug-in and checks the binary contract a host relies on: export names, stack clean-up,
// the messages of an error report and the x87 state. The report tests pass a module list to
// PElectro and read what the window received; the list must be committed before the call. The x87
// tests set the processor state first, call the plug-in, compare, and then put the state back for
// whatever runs next in the process.
constexpr char16_t kErrorOne[] = u"0101;Kovrim.dll; Handle=0, error = 1";

}  // namespace

TEST(Binding, TheNineteenExportsCarryPlainNames) {
  const struct {
    const char* name;
    int bytes;
  } exports[] = {{"PElectro", 20},    {"RInCompo", 16},    {"GetTypOp", 0},
                 {"Identity", 40},    {"GetCompo", 16},    {"PrintCompo", 40},
                 {"GetValCompo", 16}, {"ImagCompo", 12},   {"DonneCompo", 12},
                 {"SupImage", 4},     {"PointCompo", 4},   {"MakeCompo", 28},
                 {"ChangeCompo", 28}, {"NumChgCompo", 36}, {"TypeCompoVisual", 6688},
                 {"InitParCompo", 44}, {"CtlValCompo", 28}, {"CalCompo", 116},
                 {"CalOpera", 96}};
  Plugin plugin;
  for (const auto& e : exports) {
    SCOPED_TRACE(e.name);
    EXPECT_NE(plugin.Address(e.name), nullptr);
    // The decorated forms are those of stdcall, such as PElectro@20 and _PElectro@20. Neither may
    // resolve, so a wrong byte count here would weaken the check without failing it.
    const std::string decorated = std::string(e.name) + "@" + std::to_string(e.bytes);
    EXPECT_EQ(plugin.Address(decorated.c_str()), nullptr);
    EXPECT_EQ(plugin.Address(("_" + decorated).c_str()), nullptr);
  }

  // The export directory holds exactly these names.
  const auto* base = reinterpret_cast<const uint8_t*>(plugin.Module());
  // A module handle is the address where the image is mapped, so the header offsets and the
  // directory's relative address are simply added to it.
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  EXPECT_EQ(directory->NumberOfNames, std::size(exports));
  // This count also covers functions exported by ordinal alone, which the count of names would
  // miss.
  EXPECT_EQ(directory->NumberOfFunctions, std::size(exports));
}

TEST(Binding, PElectroRemovesItsTwentyArgumentBytes) {
  Plugin plugin;
  HostWindow window;
  HostArrayOf<TModuleEntry> empty;
  // The five 32-bit words lie in memory as the callee finds its arguments, the first at the lowest
  // address.
  uint32_t block[5] = {0x1234, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window.Handle())),
                       9, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(empty.Variable())), 0};
  const StackCall call = CallWithArgumentBlock(reinterpret_cast<const void*>(plugin.Api().PElectro),
                                               block, sizeof block);
  EXPECT_EQ(call.stackDelta, 0);
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(Binding, ZeroHandleBeforeTheMathLibraryIsErrorOneToThisCallsWindow) {
  Plugin plugin;
  HostWindow window;
  ModuleList modules;
  modules.Add(u"host.exe", 0);
  modules.Add(u"numlib.dll", 0x10000000);
  modules.Commit();
  // No binding came before, so the report can only reach the window passed in this call. The later
  // entry has a nonzero handle, which does not save the list.
  plugin.Api().PElectro(1, window.Handle(), 9, modules.Variable(), 0);

  const auto messages = window.Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].message, 1029u);
  EXPECT_EQ(messages[0].wParam, 10000u);
  EXPECT_EQ(messages[1].message, 1028u);
  EXPECT_EQ(messages[2].message, 1030u);
  // The value itself is left open; the two messages only have to carry the same one.
  EXPECT_EQ(messages[1].wParam, messages[2].wParam);
  EXPECT_EQ(messages[1].text, kErrorOne);
  EXPECT_EQ(messages[2].text, kErrorOne);
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(Binding, MathLibraryEntryWithZeroHandleIsErrorOne) {
  Plugin plugin;
  HostWindow window;
  ModuleList modules;
  modules.Add(u"numlib.dll", 0);
  modules.Commit();
  plugin.Api().PElectro(1, window.Handle(), 9, modules.Variable(), 0);
  EXPECT_EQ(window.Reports(), std::vector<std::u16string>{kErrorOne});
}

TEST(Binding, EmptyModuleListReportsNothing) {
  Plugin plugin;
  HostWindow window;
  HostArrayOf<TModuleEntry> empty;
  plugin.Api().PElectro(1, window.Handle(), 9, empty.Variable(), 0);
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(Binding, ReportWithoutHostBufferSendsNothingMore) {
  Plugin plugin;
  HostWindow window;
  window.AnswerWithoutBuffer(true);
  ModuleList modules;
  modules.Add(u"host.exe", 0);
  modules.Commit();
  plugin.Api().PElectro(1, window.Handle(), 9, modules.Variable(), 0);
  const auto messages = window.Messages();
  // A complete report is three messages; without a buffer it must end after the request, with the
  // lock released.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, 1029u);
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(Binding, HostControlWordSurvivesLoadAndCalls) {
  const uint16_t saved = ControlWord();
  // The low bits 0x32 leave invalid operation, zero divide and overflow unmasked, with 80-bit
  // precision and rounding to nearest.
  SetControlWord(0x1332);  // exceptions unmasked, as many 32-bit hosts run
  const uint16_t host = ControlWord();  // reserved bit 6 reads back as set
  ASSERT_EQ(host & 0x1F3F, 0x1332);
  {
    Plugin plugin;
    EXPECT_EQ(ControlWord(), host);
    HostWindow window;
    plugin.Bind(window.Handle(), 9);
    EXPECT_EQ(ControlWord(), host);
    ModuleList modules;
    modules.Add(u"host.exe", 0);
    modules.Commit();
    // The zero handle takes the error path, so the control word is checked after a refused binding
    // as well as after a successful one.
    plugin.Api().PElectro(1, window.Handle(), 9, modules.Variable(), 0);
    EXPECT_EQ(ControlWord(), host);
  }
  // Restored only after the block, so the plug-in and the window are also destroyed under the
  // host's word.
  SetControlWord(saved);
}

// The host's exception flags come back as they were: the flags the module's arithmetic raised
// (snapping a resistance raises at least the precision flag) are cleared, the host's own kept.
TEST(Binding, HostExceptionFlagsComeBackAsTheyWere) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  auto check = [&] {
    wchar_t text[64] = L"2.5;1;E12;";
    plugin.Api().CtlValCompo(text, 60, rkThermistor + 6, 9, 0, 0, 0);  // kind 9: slots 0 to 2
    // 2.5 lies between the E12 values 2.2 and 2.7 and is nearer to 2.7. The changed text proves
    // that the snapping really ran.
    EXPECT_STREQ(text, L"2.7;1;E12;");
  };
  for (uint16_t hostFlags : {0x00, 0x04, 0x24}) {  // none; zero divide; zero divide + precision
    ClearExceptionFlags();
    if (hostFlags & 0x04) {
      // Volatile operands keep the division from being folded at compile time; it has to run for
      // the flag to be raised.
      volatile long double zero = 0.0L;
      volatile long double r = 1.0L / zero;
      (void)r;
    }
    if (hostFlags & 0x20) {
      volatile long double three = 3.0L;
      volatile long double r = 1.0L / three;
      (void)r;
    }
    ASSERT_EQ(ExceptionFlags(), hostFlags);
    check();
    // The first two cases fail if the module leaves its precision flag behind, the last two if it
    // merely clears all flags on return.
    EXPECT_EQ(ExceptionFlags(), hostFlags);
  }
  ClearExceptionFlags();
}
