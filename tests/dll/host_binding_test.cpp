// Loading, binding through PElectro, error reports and the x87 control word.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "refhost/circuit.h"
#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/stack_call.h"
#include "refhost/x87_state.h"

using namespace refhost;

namespace {

// Two tests compare this with the whole reported text, so the spacing and the comma count. It
// stands for a module entry whose handle is 0, whichever entry of the list that is.
constexpr char16_t kErrorOne[] = u"0101;Kovrim.dll; Handle=0, error = 1";

// The exports and the argument bytes each removes.
const struct {
  const char* name;
  // The size covers whole stack slots of 4 bytes, so 20 means five of them. The order of the
  // entries matters too: the call test below pairs this table with its own rows by index.
  size_t bytes;
} kExports[] = {{"PElectro", 20},    {"RInCompo", 16},    {"GetTypOp", 0},
                {"Identity", 40},    {"GetCompo", 16},    {"PrintCompo", 40},
                {"GetValCompo", 16}, {"ImagCompo", 12},   {"SupImage", 4},
                {"DonneCompo", 12},  {"PointCompo", 4},   {"MakeCompo", 28},
                {"ChangeCompo", 28}, {"NumChgCompo", 36}, {"TypeCompoVisual", 6688},
                {"InitParCompo", 44}, {"CtlValCompo", 28}, {"CalCompo", 116},
                {"CalOpera", 96}};

// A length-prefixed 8-bit text buffer of 256 bytes.
struct ShortText {
  // The zero fill makes a buffer that was never written read as an empty string, because the
  // length byte is then 0.
  std::array<uint8_t, 256> bytes{};
  uint8_t* Data() { return bytes.data(); }
  // The first byte is the length and the text follows it. The largest length, 255, ends exactly at
  // the end of the 256 bytes, so no length can read past the array.
  std::string Text() const { return std::string(bytes.begin() + 1, bytes.begin() + 1 + bytes[0]); }
};

}  // namespace

// The name is looked up in three forms. For PElectro with its 20 bytes, the plain name must
// resolve, while PElectro@20 and _PElectro@20 must not. A host that binds by plain name depends on
// this.
TEST(Binding, TheNineteenExportsCarryPlainNames) {
  Plugin plugin;
  for (const auto& e : kExports) {
    SCOPED_TRACE(e.name);
    EXPECT_NE(plugin.Address(e.name), nullptr);
    const std::string decorated = std::string(e.name) + "@" + std::to_string(e.bytes);
    EXPECT_EQ(plugin.Address(decorated.c_str()), nullptr);
    EXPECT_EQ(plugin.Address(("_" + decorated).c_str()), nullptr);
  }

  // The export directory holds exactly these names.
  const auto* base = reinterpret_cast<const uint8_t*>(plugin.Module());
  // The module handle is the address the image is loaded at, so offsets in the headers are added
  // to it directly, with no translation to file positions.
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  EXPECT_EQ(directory->NumberOfNames, std::size(kExports));
  // Names alone would not show a function exported only by ordinal. Requiring the same count of
  // functions rules that out.
  EXPECT_EQ(directory->NumberOfFunctions, std::size(kExports));
}

// Every export called through a raw argument block of exactly the bytes its stdcall name
// carries: it must remove them all, and each argument must be read from its own slot (the
// results prove it: the slots of one call hold values that would give other results if any
// two were exchanged).
TEST(Binding, EveryExportRemovesItsArgumentBytesAndReadsEachSlot) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  // Pointers become 32-bit stack words. The narrowing loses nothing only because the test runs as
  // a 32-bit process, as its stdcall stack blocks and 32-bit image headers require.
  auto word = [](const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); };

  struct Row {
    const char* name;
    // The block is a function, not ready bytes, so it runs just before its own call. It can
    // therefore fill buffers at that moment, as the CtlValCompo row does.
    std::function<std::vector<uint8_t>()> block;     // the arguments, as the stack holds them
    std::function<void(uint32_t result)> check;      // what the call must have done
  };
  // The first word lands at the lowest address, which is where a stdcall function finds its first
  // argument.
  auto words = [](std::initializer_list<uint32_t> list) {
    std::vector<uint8_t> bytes(list.size() * 4);
    std::memcpy(bytes.data(), list.begin(), bytes.size());
    return bytes;
  };

  HostArrayOf<TModuleEntry> noModules;
  ShortText description, author, version, address, module;
  // The text buffers are one unit longer than the length passed with them: 64 against 63 here,
  // then 4097 against 4096, 301 against 300 and 32 against 31. The zero fill keeps a terminator
  // behind whatever is written.
  std::vector<wchar_t> catalogue(64, L'\0');
  std::vector<wchar_t> line(4097, L'\0'), descriptor(301, L'\0'), typed(32, L'\0');
  TExtended lineA{}, lineB{};
  // Any start value other than 0 works here: the PrintCompo row expects 0, so the check shows that
  // the flag was really written.
  uint8_t endFlag = 0xCC;
  // Three rows share this handle and depend on their order. ImagCompo sets it, SupImage must put
  // it back to null, and DonneCompo then sets it again.
  void* bitmap = nullptr;
  TCompoRec symbol{}, points{};
  symbol.Kind = rkStandard;
  points.Kind = rkPotentiometer;
  HostArrayOf<TCompoRec> instances(2);
  instances[1].Kind = rkThermistor;
  TCompoRec dial{};
  dial.Kind = rkPotentiometer;
  // This text is what the TypeCompoVisual row expects back as the number 25 in VisSetting.
  SetField(dial.ParText[3], u"25");
  SetField(dial.ParText[4], u"false");
  TVisualRec visual{};
  HostArrayOf<TCompoRec> elementOwners(1);
  elementOwners[0].Kind = rkThermistor;
  HostArrayOf<TElemRec> elements(4);
  uint16_t elemSlot = 0, elemCounter = 0;
  // A kind-5 element in mode 5, so that SimTime, AmbientTemp and TimeStep all count: at
  // t = 1 s of Ts = 2 s the ramp is at Rt / 2 = 100 ohm; with h S = 1 and tau = 1 s the step
  // of 0.5 s moves the temperature from 40 to (P 0.5 + 20 0.5 + 40) / 1.5.
  Circuit step(3);
  step.elems[1].ElemKind = KOVRIM_ELEM_TIME_VARIABLE;
  step.elems[1].CompoIndex = 1;
  const double rampParameters[8] = {200, 0, 0, 1, 1, 1, 2, 0};
  for (int j = 0; j < 8; ++j) step.elems[1].ParVal[j] = rampParameters[j];
  SetExtended(step.voltages[1], 10);
  SetExtended(step.temps[1], 40);
  // Kind 5 at t = 3 s of Ts = 4 s, T = 125, Ta = 25, a = 100 ppm: 0.75 Rt.
  Circuit opera(3);
  opera.elems[1].ElemKind = KOVRIM_ELEM_TIME_VARIABLE;
  opera.elems[1].CompoIndex = 1;
  const double operaParameters[8] = {200, 0, 100, 0, 0, 0, 4, 0};
  for (int j = 0; j < 8; ++j) opera.elems[1].ParVal[j] = operaParameters[j];
  SetExtended(opera.temps[1], 125);
  TOperaRec op{};

  // Only the 10 bytes that hold an 80-bit value are copied. Each such argument takes a 12-byte
  // slot, as the offsets 52, 64 and 76 show, and the last 2 bytes keep the fill pattern of the
  // block.
  auto extendedAt = [](std::vector<uint8_t>& bytes, size_t offset, long double value) {
    std::memcpy(bytes.data() + offset, &value, 10);
  };
  auto wordAt = [](std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
  };

  // Rows must stand in the same order as kExports. The loop checks each name against that table,
  // and some rows use what an earlier one left behind.
  const Row rows[] = {
      {"PElectro", [&] { return words({0x1234, word(window.Handle()), 9, word(noModules.Variable()), 0}); },
       [&](uint32_t) { EXPECT_TRUE(window.Messages().empty()); }},
      {"RInCompo", [&] { return words({0xDEADBEEF, 0, 0xFFFFFFFF, 7}); },
       [](uint32_t result) { EXPECT_EQ(static_cast<int32_t>(result), 5); }},
      {"GetTypOp", [] { return std::vector<uint8_t>(); },
       [](uint32_t result) { EXPECT_EQ(result & 0xFFFFu, 2u); }},
      {"Identity",
       [&] {
         // The limits differ so that they show in the results. The version has 5 characters and
         // fits into 7, while the module name is cut to 3 and comes back as Kov.
         return words({word(description.Data()), 255, word(author.Data()), 255, word(version.Data()), 7,
                       word(address.Data()), 255, word(module.Data()), 3});
       },
       [&](uint32_t) {
         EXPECT_EQ(version.Text(), "V16.0");
         EXPECT_EQ(module.Text(), "Kov");
       }},
      {"GetCompo", [&] { return words({word(catalogue.data()), 63, 12, 0xDEADBEEF}); },
       [&](uint32_t) {
         EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(catalogue.data())).substr(0, 13),
                   u"PRésistances;");
       }},
      {"PrintCompo",
       [&] {
         return words({0xDEADBEEF, word(line.data()), 4096, 1, 9, 0xDEADBEEF, word(&lineA), word(&lineB),
                       word(&endFlag), 0xDEADBEEF});
       },
       [&](uint32_t result) {
         // A one-byte result defines only the low byte of eax, so the upper bits are masked off
         // before the comparison. GetTypOp is masked to 16 bits in the same way.
         EXPECT_EQ(result & 0xFFu, 0u);
         EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(line.data())), u"Standard");
         EXPECT_EQ(endFlag, 0);
       }},
      {"GetValCompo", [&] { return words({word(descriptor.data()), 300, 3, 12}); },
       [&](uint32_t) {
         // The expected text comes from the same call made through the typed function pointer.
         // Comparing the complete vectors also covers the units behind the terminator.
         std::vector<wchar_t> direct(301, L'\0');
         plugin.Api().GetValCompo(direct.data(), 300, 3, 12);
         EXPECT_EQ(descriptor, direct);
         EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(descriptor.data())).substr(0, 7),
                   u"Valeur;");
       }},
      {"ImagCompo", [&] { return words({0, word(&bitmap), 0}); },
       [&](uint32_t) { EXPECT_NE(bitmap, nullptr); }},
      {"SupImage", [&] { return words({word(&bitmap)}); },
       [&](uint32_t) { EXPECT_EQ(bitmap, nullptr); }},
      {"DonneCompo", [&] { return words({word(&bitmap), word(&symbol), 1}); },
       [&](uint32_t) {
         EXPECT_NE(bitmap, nullptr);
         EXPECT_EQ(symbol.PointCount, 2);
         // The bitmap made by this row has no later row to release it, so the check does that
         // itself.
         plugin.Api().SupImage(&bitmap);
       }},
      {"PointCompo", [&] { return words({word(&points)}); },
       [&](uint32_t) { EXPECT_EQ(points.PointCount, 6); }},
      {"MakeCompo", [&] { return words({0, 1, word(instances.Variable()), 0, 0, 0, 9}); },
       [&](uint32_t result) {
         EXPECT_EQ(result & 0xFFu, 1u);
         EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(instances[1].Name)), u"Res");
       }},
      {"ChangeCompo", [&] { return words({0, 1, 0, word(instances.Variable()), 0, 0, 9}); },
       [](uint32_t result) { EXPECT_EQ(result & 0xFFu, 0u); }},
      {"NumChgCompo", [&] { return words({0, 1, 0, word(instances.Variable()), 0, 0, 0, 0, 0}); },
       [](uint32_t result) { EXPECT_EQ(result & 0xFFu, 0u); }},
      {"TypeCompoVisual",
       [&] {
         // The component record is passed by value, so it fills the start of the block, and the
         // pointer to the result record follows only at offset 6680. The final 4 bytes stay 0.
         std::vector<uint8_t> bytes(6688, 0);
         std::memcpy(bytes.data(), &dial, sizeof dial);
         wordAt(bytes, 6680, word(&visual));
         return bytes;
       },
       [&](uint32_t result) {
         EXPECT_EQ(result, 3u);
         EXPECT_EQ(visual.VisSetting, 25);
         EXPECT_EQ(visual.VisHigh, 99.0);
       }},
      {"InitParCompo",
       [&] {
         return words({0, 0, word(&elemSlot), word(elementOwners.Variable()), word(elements.Variable()), 0,
                       word(&elemCounter), 0, 9, 0, 0});
       },
       [&](uint32_t result) {
         EXPECT_EQ(result & 0xFFu, 1u);
         // The element kind follows from the thermistor set in elementOwners, and the counter
         // going from 0 to 1 shows that one element was added. Exchanged array or counter pointers
         // could not give both.
         EXPECT_EQ(elements[0].ElemKind, KOVRIM_ELEM_THERMISTOR);
         EXPECT_EQ(elemCounter, 1);
       }},
      {"CtlValCompo",
       [&] {
         const std::u16string text = u"2.5;1;E12;";
         // The copy leaves out the terminator. The 10 characters are still terminated because
         // typed has 32 units and starts as all zeros.
         std::copy(text.begin(), text.end(), typed.begin());
         return words({word(typed.data()), 31, 9, 9, 0xDEAD0005, 0xDEAD0006, 0xDEAD0007});
       },
       [&](uint32_t) {
         // The E12 series has 2.2 and 2.7 around 2.5. The distances are 0.3 and 0.2, so the value
         // snaps to 2.7 and the other fields stay as typed.
         EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(typed.data())), u"2.7;1;E12;");
       }},
      {"CalCompo",
       [&] {
         // Slots that are not set below, such as those at offsets 16, 44 and 88, keep the 0xCC
         // pattern. The expected results must come out in spite of it, so the calculation cannot
         // depend on them.
         std::vector<uint8_t> bytes(116, 0xCC);
         wordAt(bytes, 0, 5);
         wordAt(bytes, 4, word(step.compos.Variable()));
         wordAt(bytes, 8, word(step.elems.Variable()));
         wordAt(bytes, 12, 9);
         wordAt(bytes, 20, 1);
         wordAt(bytes, 24, word(step.currents.Variable()));
         wordAt(bytes, 28, word(step.lastVoltages.Variable()));
         wordAt(bytes, 32, word(&step.out));
         wordAt(bytes, 36, word(step.voltages.Variable()));
         wordAt(bytes, 40, 1);
         wordAt(bytes, 48, word(step.temps.Variable()));
         extendedAt(bytes, 52, 1);    // SimTime
         extendedAt(bytes, 64, 20);   // AmbientTemp
         extendedAt(bytes, 76, 0.5);  // TimeStep
         wordAt(bytes, 92, word(step.msg.data()));
         wordAt(bytes, 96, static_cast<uint32_t>(step.msgMax));
         wordAt(bytes, 104, word(&step.status));
         return bytes;
       },
       [&](uint32_t result) {
         EXPECT_EQ(result & 0xFFu, 0u);
         EXPECT_DOUBLE_EQ(static_cast<double>(GetExtended(step.out)), 0.1);
         // At 10 V over 100 ohm the current is 0.1 and the power p is 1. The new temperature is
         // then (1 * 0.5 + 20 * 0.5 + 40) / 1.5, about 33.67. A swap of SimTime, AmbientTemp and
         // TimeStep would change it.
         const long double p = 10 * (10.0L / 100);
         EXPECT_DOUBLE_EQ(static_cast<double>(GetExtended(step.temps[1])),
                          static_cast<double>(p * 0.5L / (1 * 1 * 1.5L) + (20 * 0.5L + 40 * 1) / 1.5L));
         EXPECT_EQ(step.status, 4);
       }},
      {"CalOpera",
       [&] {
         std::vector<uint8_t> bytes(96, 0xCC);
         wordAt(bytes, 4, word(opera.elems.Variable()));
         wordAt(bytes, 8, word(opera.voltages.Variable()));
         wordAt(bytes, 16, 12);
         wordAt(bytes, 24, 1);
         wordAt(bytes, 32, word(&op));
         wordAt(bytes, 36, 1);
         extendedAt(bytes, 44, 3);   // SimTime
         extendedAt(bytes, 56, 25);  // AmbientTemp
         wordAt(bytes, 92, word(opera.temps.Variable()));
         return bytes;
       },
       [&](uint32_t result) {
         EXPECT_EQ(result & 0xFFu, 0u);
         // The temperature factor is taken relative to ambient: 100 ppm gives 1.0125 at 125
         // degrees and 1.0025 at 25. With 200 ohm and three quarters of the ramp done, the result
         // is about 151.5.
         EXPECT_DOUBLE_EQ(op.OpValues[0], static_cast<double>(0.75L * (200 * 1.0125L / 1.0025L)));
       }},
  };

  // This has to stop the test on a mismatch, because the loop indexes kExports with the positions
  // of rows.
  ASSERT_EQ(std::size(rows), std::size(kExports));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    ASSERT_STREQ(row.name, kExports[i].name);
    const std::vector<uint8_t> block = row.block();
    // A block of the wrong size would make the callee remove a different number of bytes than was
    // pushed, so the call is not attempted then.
    ASSERT_EQ(block.size(), kExports[i].bytes);
    const void* function = reinterpret_cast<const void*>(plugin.Address(row.name));
    ASSERT_NE(function, nullptr);
    const StackCall call = CallWithArgumentBlock(function, block.data(), block.size());
    // Zero means the stack pointer came back to where it was before the arguments, so the export
    // removed all of them and nothing more.
    EXPECT_EQ(call.stackDelta, 0);
    row.check(call.eax);
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

TEST(Binding, ZeroHandleBeforeTheMathLibraryIsErrorOneToThisCallsWindow) {
  Plugin plugin;
  HostWindow window;
  ModuleList modules;
  modules.Add(u"host.exe", 0);
  modules.Add(u"numlib.dll", 0x10000000);
  modules.Commit();
  // No Bind call comes first, so the window that receives the report can only be the one passed
  // here.
  plugin.Api().PElectro(nullptr, window.Handle(), 9, modules.Variable(), 0);

  const auto messages = window.Messages();
  ASSERT_EQ(messages.size(), 3u);
  // Message 1029 comes first and asks the host for a buffer. The two that follow carry the text,
  // and their equal wParam shows that they refer to the same buffer.
  EXPECT_EQ(messages[0].message, 1029u);
  EXPECT_EQ(messages[0].wParam, 10000u);
  EXPECT_EQ(messages[1].message, 1028u);
  EXPECT_EQ(messages[2].message, 1030u);
  EXPECT_EQ(messages[1].wParam, messages[2].wParam);
  EXPECT_EQ(messages[1].text, kErrorOne);
  EXPECT_EQ(messages[2].text, kErrorOne);
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(Binding, MathLibraryEntryWithZeroHandleIsErrorOne) {
  Plugin plugin;
  HostWindow window;
  ModuleList modules;
  // Here the zero handle belongs to the math library entry itself, with nothing before it. The
  // report is the same as for any other entry.
  modules.Add(u"numlib.dll", 0);
  modules.Commit();
  plugin.Api().PElectro(nullptr, window.Handle(), 9, modules.Variable(), 0);
  EXPECT_EQ(window.Reports(), std::vector<std::u16string>{kErrorOne});
}

TEST(Binding, EmptyModuleListReportsNothing) {
  Plugin plugin;
  HostWindow window;
  HostArrayOf<TModuleEntry> empty;
  plugin.Api().PElectro(nullptr, window.Handle(), 9, empty.Variable(), 0);
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(Binding, ReportWithoutHostBufferSendsNothingMore) {
  Plugin plugin;
  HostWindow window;
  // The host answers the request with no buffer, so there is nowhere to put the text. The export
  // must give up after that one message and still release its lock.
  window.AnswerWithoutBuffer(true);
  ModuleList modules;
  modules.Add(u"host.exe", 0);
  modules.Commit();
  plugin.Api().PElectro(nullptr, window.Handle(), 9, modules.Variable(), 0);
  const auto messages = window.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, 1029u);
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(Binding, HostControlWordSurvivesLoadAndCalls) {
  const uint16_t saved = ControlWord();
  SetControlWord(0x1332);  // exceptions unmasked, as many 32-bit hosts run
  const uint16_t host = ControlWord();  // reserved bit 6 reads back as set
  // The mask leaves out bit 6, which reads back as set whatever was written. Later comparisons use
  // the value read back, not 0x1332, for the same reason.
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
    // The zero handle sends this call through the error report, so the control word is also
    // checked after messages have gone to the window.
    plugin.Api().PElectro(nullptr, window.Handle(), 9, modules.Variable(), 0);
    EXPECT_EQ(ControlWord(), host);
  }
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
    EXPECT_STREQ(text, L"2.7;1;E12;");
  };
  for (uint16_t hostFlags : {0x00, 0x04, 0x24}) {  // none; zero divide; zero divide + precision
    // The x87 exception flags are sticky, so flags from the previous round would otherwise remain
    // and spoil the setup.
    ClearExceptionFlags();
    if (hostFlags & 0x04) {
      // Volatile operands force the division to happen at run time. Dividing 1 by 0 gives an exact
      // infinity, which raises zero divide without precision. Dividing 1 by 3 below is inexact and
      // raises precision.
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
    // The change from 2.5 to 2.7 proves that the module did arithmetic in between. Without that,
    // unchanged flags would show nothing.
    check();
    EXPECT_EQ(ExceptionFlags(), hostFlags);
  }
  ClearExceptionFlags();
}
