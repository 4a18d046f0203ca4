// What PElectro stores, seen through the exports that use it: the report window (HostWnd),
// the language (LangCode) and the math library (MathLib).
#include <gtest/gtest.h>

#include "refhost/host_window.h"
#include "refhost/plugin.h"

using namespace refhost;

namespace {

constexpr char16_t kErrorFive[] = u"0101;Kovrim.dll; StrKyvToFloat=nil, error = 5";
constexpr char16_t kErrorTen[] = u"0101;Kovrim.dll; Else, error = 10";

// InitParCompo of one standard resistor: reports error 5 to HostWnd when MathLib lacks the
// conversion, and returns 1 when it has it.
uint8_t InitOneResistor(const Plugin& plugin) {
  HostArrayOf<TCompoRec> compos(1);
  compos[0].Kind = rkStandard;
  HostArrayOf<TElemRec> elems(1);
  uint16_t slot = 0, counter = 0;
  return plugin.Api().InitParCompo(0, 0, &slot, compos.Variable(), elems.Variable(), 0, &counter,
                                   0, 9, nullptr, 0);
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
  plugin.Api().PElectro(1, second.Handle(), 4, empty.Variable(), 0);
  EXPECT_TRUE(second.Messages().empty());
  EXPECT_EQ(VisualCaption(plugin), u"\uFF05");  // Chinese, stored by the second binding
  EXPECT_EQ(InitOneResistor(plugin), 1);        // MathLib of the first binding kept
}

TEST(BindingState, ErrorOneKeepsLanguageAndWindow) {
  Plugin plugin;
  HostWindow bound, other;
  plugin.Bind(bound.Handle(), 12);
  ModuleList modules;
  modules.Add(u"host.exe", 0);
  modules.Commit();
  plugin.Api().PElectro(1, other.Handle(), 17, modules.Variable(), 0);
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
  plugin.Api().PElectro(1, other.Handle(), 9, modules.Variable(), 0);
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
  plugin.Api().PElectro(1, window.Handle(), 9, others.Variable(), 0);
  EXPECT_EQ(InitOneResistor(plugin), 1);
  EXPECT_TRUE(window.Messages().empty());
}

TEST(BindingState, UnsupportedLanguageIsStoredAndBecomesEnglishAtTheFirstText) {
  Plugin plugin;
  HostWindow window;
  for (uint16_t lang : {0, 2, 1033}) {
    plugin.Bind(window.Handle(), lang);
    EXPECT_EQ(VisualCaption(plugin), u"%") << lang;
  }
  plugin.Bind(window.Handle(), 17);
  EXPECT_EQ(VisualCaption(plugin), u"\uFF05");
}
