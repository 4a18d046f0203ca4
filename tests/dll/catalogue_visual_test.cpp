// TypeCompoVisual: the on-screen control of the variable resistor and the potentiometer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/seh.h"

using namespace refhost;

namespace {

// Checks what TypeCompoVisual writes into the host's control record, and what it leaves alone.
// Instance builds the input and CanaryVisual the output record; after the call the output is
// compared byte for byte with FilledVisual, or with the bare canary where nothing may be written.
// A filled control returns 3, while a kind without a control or a missing conversion returns 0. An
// unreadable setting ends in an exception with the record partly written.
constexpr uint8_t kCanary = 0x5A;
// Error 2 belongs to this call; CtlValCompo reports the same missing function as error 7.
constexpr char16_t kVisualError[] = u"0101;Kovrim.dll; StrKyvToFloat=nil, error = 2";

TCompoRec Instance(uint16_t kind, const char16_t* setting, const char16_t* logarithmic) {
  TCompoRec compo;
  std::memset(&compo, kCanary, sizeof compo);
  compo.Kind = kind;
  SetField(compo.ParText[3], setting);
  SetField(compo.ParText[4], logarithmic);
  return compo;
}

TVisualRec CanaryVisual() {
  TVisualRec visual;
  std::memset(&visual, kCanary, sizeof visual);
  return visual;
}

// Comparing raw bytes instead of fields also catches writes to the pads and to caption units after
// the null.
std::vector<uint8_t> BytesOf(const TVisualRec& visual) {
  const auto* p = reinterpret_cast<const uint8_t*>(&visual);
  return std::vector<uint8_t>(p, p + sizeof visual);
}

// The fields a filled control holds, over a canary record: the pads and the caption's units
// after its null keep the canary.
TVisualRec FilledVisual(bool logarithmic, int32_t setting, const std::u16string& caption) {
  TVisualRec visual = CanaryVisual();
  visual.VisLow = logarithmic ? 10.0 : 1.0;
  visual.VisHigh = logarithmic ? 90.0 : 99.0;
  visual.VisColor = 0xFFFFFF;
  visual.VisSetting = setting;
  std::memset(visual.VisAux, 0, sizeof visual.VisAux);
  visual.VisKind = 3;
  visual.VisFlagA = 1;
  // The extra unit copies the null: "%" writes two units, 4 bytes, and the rest of the caption
  // stays canary.
  std::memcpy(visual.VisCaption, caption.c_str(), (caption.size() + 1) * sizeof(char16_t));
  visual.VisFlagB = 0;
  return visual;
}

struct Bound {
  Plugin plugin;
  HostWindow window;
  // Binding waits for the constructor body because it needs the handle of the window, which is
  // built after the plugin.
  explicit Bound(uint16_t lang = 9) { plugin.Bind(window.Handle(), lang); }
  int32_t Call(const TCompoRec& compo, TVisualRec& visual) {
    return plugin.Api().TypeCompoVisual(compo, &visual, 0xBADF00D);
  }
};

}  // namespace

// Also with a math library that lacks the conversion: the kind is tested before the look-up,
// so no error 2 comes.
TEST(FormsVisual, KindsWithoutControlGetNothing) {
  for (bool withConversions : {true, false}) {
    Bound host;
    // Bound's constructor has already bound the conversions, so this second binding has to replace
    // them.
    if (!withConversions) host.plugin.BindWithoutConversions(host.window.Handle(), 9);
    for (uint16_t kind : {0, 3, 4, 5, 6, 9, 0xFFFF}) {
      SCOPED_TRACE(kind);
      TVisualRec visual = CanaryVisual();
      EXPECT_EQ(host.Call(Instance(kind, u"50", u"true"), visual), 0);
      EXPECT_EQ(BytesOf(visual), BytesOf(CanaryVisual()));
    }
    EXPECT_TRUE(host.window.Messages().empty()) << withConversions;
    EXPECT_TRUE(host.plugin.LockIsFree());
  }
}

TEST(FormsVisual, RangeFromTheLogarithmicFlagAndSettingRoundedHalfToEven) {
  Bound host;
  struct Case {
    uint16_t kind;
    const char16_t* setting;
    const char16_t* flag;
    bool logarithmic;
    int32_t expected;
  };
  // Ties go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2. The result is
  // not clamped to the control's range, as 99.5 gives 100 although VisHigh is 99. Only the exact
  // text "true" selects the logarithmic range; "True" and "true " do not.
  const Case cases[] = {
      {1, u"50", u"true", true, 50},
      {2, u"50", u"true", true, 50},
      {2, u"50", u"false", false, 50},
      {2, u"50", u"", false, 50},
      {1, u"50", u"True", false, 50},
      {1, u"50", u"true ", false, 50},
      {1, u"12.5", u"false", false, 12},
      {1, u"13.5", u"false", false, 14},
      {1, u"-2.5", u"false", false, -2},
      {1, u"99.5", u"false", false, 100},
      {1, u"12.51", u"false", false, 13},
      {2, u"1k", u"false", false, 1000},
      {2, u"2147483647.4", u"false", false, 2147483647},
      {2, u"-2147483648.5", u"false", false, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", setting "
                                    << std::string(c.setting, c.setting + std::u16string(c.setting).size()));
    TVisualRec visual = CanaryVisual();
    EXPECT_EQ(host.Call(Instance(c.kind, c.setting, c.flag), visual), 3);
    EXPECT_EQ(BytesOf(visual), BytesOf(FilledVisual(c.logarithmic, c.expected, u"%")));
  }
  EXPECT_TRUE(host.window.Messages().empty());
  EXPECT_TRUE(host.plugin.LockIsFree());
}

TEST(FormsVisual, FieldsAreReadAtMostSixteenCharacters) {
  Bound host;
  TCompoRec compo = Instance(rkVariable, u"", u"true");
  // Sixteen characters and no null: the setting ends at the field's end, not in slot 4.
  const char16_t digits[] = u"0000000000000012";
  // Copying 16 units leaves out the literal's null. Reading on into slot 4 would give
  // "0000000000000012true", which is no number, while the 10 to 90 range shows that slot 4 is
  // still read as its own field.
  std::memcpy(compo.ParText[3], digits, 16 * sizeof(char16_t));
  TVisualRec visual = CanaryVisual();
  EXPECT_EQ(host.Call(compo, visual), 3);
  EXPECT_EQ(BytesOf(visual), BytesOf(FilledVisual(true, 12, u"%")));
}

TEST(FormsVisual, CaptionInTheLanguageLastStored) {
  struct Case {
    uint16_t lang;
    std::u16string caption;
  };
  const Case cases[] = {{9, u"%"}, {12, u"%"}, {4, u"％"}, {17, u"％"}, {2, u"%"}};
  // One host serves all the cases, so each call must replace the language before it; the last
  // case, 2 after 17, shows the caption changing back.
  Bound host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    wchar_t descriptor[300];
    host.plugin.Api().GetValCompo(descriptor, 299, 1, c.lang);  // stores the language
    TVisualRec visual = CanaryVisual();
    EXPECT_EQ(host.Call(Instance(rkPotentiometer, u"30", u"false"), visual), 3);
    EXPECT_EQ(BytesOf(visual), BytesOf(FilledVisual(false, 30, c.caption)));
  }
}

TEST(FormsVisual, MissingConversionIsErrorTwoWithNothingWritten) {
  Plugin plugin;
  HostWindow window;
  // Bound is not used here because its constructor would bind the conversions.
  plugin.BindWithoutConversions(window.Handle(), 9);
  TVisualRec visual = CanaryVisual();
  EXPECT_EQ(plugin.Api().TypeCompoVisual(Instance(rkVariable, u"50", u"true"), &visual, 0), 0);
  EXPECT_EQ(window.Reports(), std::vector<std::u16string>{kVisualError});
  // The single report reaches the window as three messages.
  EXPECT_EQ(window.Messages().size(), 3u);
  EXPECT_EQ(BytesOf(visual), BytesOf(CanaryVisual()));
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(FormsVisual, UnreadableSettingIsRefusedAfterColourRangeAndAux) {
  Bound host;
  // The first three texts are no numbers; the others are numbers that do not fit in 32 bits once
  // rounded. 2147483647.5 is a tie that goes to the even 2147483648, one above the maximum,
  // whereas 2147483647.4 is accepted.
  for (const char16_t* setting : {u"abc", u"", u"E24", u"1e10", u"2147483647.5", u"-2147483649"}) {
    SCOPED_TRACE(std::string(setting, setting + std::u16string(setting).size()));
    TVisualRec visual = CanaryVisual();
    const uint32_t code = Refused([&] { host.Call(Instance(rkVariable, setting, u"true"), visual); });
    EXPECT_EQ(code, KOVRIM_E_CONVERT);
    // The setting, kind, flags and caption keep their canaries, so after a refusal the record is
    // only partly filled and does not describe a usable control.
    TVisualRec expected = CanaryVisual();
    expected.VisColor = 0xFFFFFF;
    expected.VisLow = 10.0;
    expected.VisHigh = 90.0;
    std::memset(expected.VisAux, 0, sizeof expected.VisAux);
    EXPECT_EQ(BytesOf(visual), BytesOf(expected));
    EXPECT_TRUE(host.plugin.LockIsFree());
  }
  // A refusal reaches the host only as an exception; the window gets messages for a missing
  // conversion, not for a bad setting.
  EXPECT_TRUE(host.window.Messages().empty());
}

