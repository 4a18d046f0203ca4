// What PElectro stores, seen through the exports that use it: the report window (HostWnd),
// the language (LangCode) and the math library (MathLib).
#include <gtest/gtest.h>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/seh.h"

using namespace refhost;

namespace {

constexpr char16_t kErrorFive[] = u"0101;Kovrim.dll; StrKyvToFloat=nil, error = 5";
constexpr char16_t kErrorTen[] = u"0101;Kovrim.dll; Else, error = 10";

// InitParCompo of one standard resistor: reports error 5 to HostWnd when MathLib lacks the
// conversion, and returns 1 when it has it.
uint8_t InitOneResistor(const Plugin& plugin, uint32_t lang = 9) {
  HostArrayOf<TCompoRec> compos(1);
  compos[0].Kind = rkStandard;
  HostArrayOf<TElemRec> elems(1);
  uint16_t slot = 0, counter = 0;
  return plugin.Api().InitParCompo(0, 0, &slot, compos.Variable(), elems.Variable(), 0, &counter,
                                   0, lang, nullptr, 0);
}

// The caption of the visual control comes in the language last stored.
std::u16string VisualCaption(const Plugin& plugin) {
  TCompoRec compo{};
  compo.Kind = rkVariable;
  SetField(compo.ParText[3], u"50");
  TVisualRec visual{};
  plugin.Api().TypeCompoVisual(compo, &visual, 0);
  return std::u16string(reinterpret_cast<const char16_t*>(visual.VisCaption));
}

// CalCompo in mode 1 on a chain element, which the module does not calculate: error 10 goes
// to HostWnd.
uint8_t ReportElementError(const Plugin& plugin) {
  HostArrayOf<TCompoRec> compos(1);
  HostArrayOf<TElemRec> elems(1);
  elems[0].ElemKind = KOVRIM_ELEM_CHAIN;
  HostArrayOf<TExtended> currents(1), lastVoltages(1), voltages(1), temps(1);
  TExtended out{};
  wchar_t messages[8] = {};
  uint16_t status = 0;
  return plugin.Api().CalCompo(1, compos.Variable(), elems.Variable(), 12, 0, 0,
                               currents.Variable(), lastVoltages.Variable(), &out,
                               voltages.Variable(), 0, 0, temps.Variable(), ExtendedSlot(0),
                               ExtendedSlot(25), ExtendedSlot(1), 0, messages, 7, 0, &status,
                               TUnused8{});
}

}  // namespace

TEST(BindingState, EmptyModuleListStoresWindowAndLanguageAndKeepsMathLib) {
  Plugin plugin;
  HostWindow first, second;
  plugin.Bind(first.Handle(), 9);
  HostArrayOf<TModuleEntry> empty;
  plugin.Api().PElectro(nullptr, second.Handle(), 4, empty.Variable(), 0);
  EXPECT_TRUE(second.Messages().empty());
  EXPECT_EQ(VisualCaption(plugin), u"\uFF05");  // Chinese, stored by the second binding
  EXPECT_EQ(InitOneResistor(plugin), 1);        // MathLib of the first binding kept
  EXPECT_EQ(ReportElementError(plugin), 1);     // reported to the second window
  EXPECT_EQ(second.Reports(), std::vector<std::u16string>{kErrorTen});
  EXPECT_TRUE(first.Messages().empty());
}

TEST(BindingState, ZeroHandleAfterTheMathLibraryIsNotLookedAt) {
  Plugin plugin;
  HostWindow window;
  ModuleList modules;
  modules.Add(u"NumLib.DLL", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(plugin.MathLibrary())));
  modules.Add(u"other.dll", 0);
  modules.Commit();
  plugin.Api().PElectro(nullptr, window.Handle(), 17, modules.Variable(), 0);
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_EQ(VisualCaption(plugin), u"\uFF05");  // Japanese stored
  EXPECT_EQ(InitOneResistor(plugin), 1);        // MathLib set
  EXPECT_EQ(ReportElementError(plugin), 1);     // HostWnd set
  EXPECT_EQ(window.Reports(), std::vector<std::u16string>{kErrorTen});
}

TEST(BindingState, ErrorOneOnTheFirstCallLeavesHostWndZero) {
  Plugin plugin;
  HostWindow window;
  ModuleList modules;
  modules.Add(u"host.exe", 0);
  modules.Commit();
  plugin.Api().PElectro(nullptr, window.Handle(), 9, modules.Variable(), 0);
  ASSERT_EQ(window.Reports().size(), 1u);
  EXPECT_EQ(ReportElementError(plugin), 1);  // goes to window 0, which gives no buffer
  EXPECT_EQ(window.Messages().size(), 3u);
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(BindingState, ErrorOneKeepsLanguageAndWindow) {
  Plugin plugin;
  HostWindow bound, other;
  plugin.Bind(bound.Handle(), 12);
  ModuleList modules;
  modules.Add(u"host.exe", 0);
  modules.Commit();
  plugin.Api().PElectro(nullptr, other.Handle(), 17, modules.Variable(), 0);
  ASSERT_EQ(other.Reports().size(), 1u);

  EXPECT_EQ(VisualCaption(plugin), u"%");  // still French, not the Japanese full-width sign
  EXPECT_EQ(ReportElementError(plugin), 1);
  EXPECT_EQ(bound.Reports(), std::vector<std::u16string>{kErrorTen});  // HostWnd unchanged
  EXPECT_EQ(other.Reports().size(), 1u);
}

TEST(BindingState, ErrorOneKeepsMathLib) {
  Plugin plugin;
  HostWindow bound, other;
  plugin.BindWithoutConversions(bound.Handle(), 9);
  ModuleList modules;
  modules.Add(u"host.exe", 0);
  modules.Add(u"numlib.dll", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(plugin.MathLibrary())));
  modules.Commit();
  plugin.Api().PElectro(nullptr, other.Handle(), 9, modules.Variable(), 0);
  EXPECT_EQ(InitOneResistor(plugin), 0);  // MathLib not taken from the refused list
  EXPECT_EQ(bound.Reports(), std::vector<std::u16string>{kErrorFive});
}

TEST(BindingState, RebindingWithoutTheMathLibraryKeepsTheFirst) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  ModuleList others;
  others.Add(u"host.exe", 0x400000);
  others.Commit();
  plugin.Api().PElectro(nullptr, window.Handle(), 9, others.Variable(), 0);
  EXPECT_EQ(InitOneResistor(plugin), 1);
  EXPECT_TRUE(window.Messages().empty());
}

// The caption tells only the Chinese and Japanese full-width sign from the "%" of the other
// languages; the English texts of an unsupported code are shown through GetCompo elsewhere.
TEST(BindingState, UnsupportedLanguageFromTheBindingGivesNoFullWidthCaption) {
  Plugin plugin;
  HostWindow window;
  for (uint16_t lang : {0, 2, 1033}) {
    plugin.Bind(window.Handle(), lang);
    EXPECT_EQ(VisualCaption(plugin), u"%") << lang;
  }
  plugin.Bind(window.Handle(), 17);
  EXPECT_EQ(VisualCaption(plugin), u"\uFF05");
}

// When CtlValCompo and InitParCompo store their language: after their errors, not before;
// CtlValCompo before it reads the values text, so also when it then refuses the text.
TEST(BindingState, LanguageOfValueCheckingAndElements) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);

  wchar_t valid[32] = L"1k;0;E24;";
  plugin.Api().CtlValCompo(valid, 30, 99, 0x10004, 0, 0, 0);  // low 16 bits: Chinese
  EXPECT_EQ(VisualCaption(plugin), u"\uFF05");

  plugin.Bind(window.Handle(), 9);
  wchar_t tooShort[8] = L"1k;";
  EXPECT_EQ(Refused([&] { plugin.Api().CtlValCompo(tooShort, 7, 0, 17, 0, 0, 0); }),
            KOVRIM_E_RANGE);
  EXPECT_EQ(VisualCaption(plugin), u"\uFF05");  // Japanese, stored before the refusal

  plugin.Bind(window.Handle(), 9);
  HostArrayOf<TCompoRec> compos(1);
  HostArrayOf<TElemRec> elems(1);
  uint16_t slot = 0, counter = 0;
  EXPECT_EQ(plugin.Api().InitParCompo(0, 0, &slot, compos.Variable(), elems.Variable(), 0,
                                      &counter, 0, 4, nullptr, 1),
            0);  // error 6: no values given
  EXPECT_EQ(VisualCaption(plugin), u"%");
  EXPECT_EQ(InitOneResistor(plugin, 0x10011), 1);
  EXPECT_EQ(VisualCaption(plugin), u"\uFF05");
}
