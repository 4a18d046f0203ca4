// The destruction message of mode 5: its texts in the host's language, the instance name,
// the power in "0.00e-0" with the user's decimal separator, and its place in the host's
// message buffer within MsgMax.
#include <windows.h>

#include "refhost/seh.h"
#include "simulation_harness.h"

using namespace simtest;

namespace {

// 3 V across 6 ohm: 0.5 A and 1.5 W exactly. Rating in ParVal[1]; no cooling.
Element Rated(double rating) { return {0, {6, rating, 0, 0, 0, 0}}; }

std::u16string UserSeparator() {
  wchar_t text[8] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 8);
  return std::u16string(reinterpret_cast<const char16_t*>(text));
}

std::u16string English(const std::u16string& instance, const std::u16string& mantissa,
                       const char16_t* exponent) {
  return u"Resistor " + instance + u" was destroyed (P) " + mantissa.substr(0, 1) +
         UserSeparator() + mantissa.substr(1) + u"e" + exponent + u";";
}

class SimulationMessage : public ::testing::Test {
 protected:
  Plugin plugin;
};

TEST_F(SimulationMessage, OverPowerAppendsTheMessageInTheHostsLanguage) {
  const struct Case {
    uint32_t lang;
    std::u16string before, after;
  } cases[] = {
      {9, u"Resistor ", u" was destroyed (P) "},
      {12, u"La r\u00e9sistance ", u" a \u00e9t\u00e9 d\u00e9truite (P) "},
      {0x0001000C, u"La r\u00e9sistance ", u" a \u00e9t\u00e9 d\u00e9truite (P) "},  // low half only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    StepHost h(plugin);
    h.Set(Rated(1), 3, 25);
    const CircuitSnapshot before(h);
    EXPECT_EQ(h.Cal(5, {}, c.lang), 0);
    EXPECT_EQ(h.Text(), c.before + u"Res1" + c.after + u"1" + UserSeparator() + u"50e0;");
    Writes w;
    w.out = w.status = w.current = w.msg = true;
    ExpectOnly(h, before, w);
    EXPECT_EQ(h.msg[h.Text().size()], u'\0');
    EXPECT_EQ(h.status, 4);
  }
}

TEST_F(SimulationMessage, OnlyAPowerStrictlyAboveANonZeroRatingIsReported) {
  const struct Case {
    double rating;
    bool reported;
  } cases[] = {{1.5, false}, {0, false}, {1.4999999, true}, {2, false}, {std::nan(""), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rating);
    StepHost h(plugin);
    h.Set(Rated(c.rating), 3, 25);
    EXPECT_EQ(h.Cal(5), 0);
    EXPECT_EQ(!h.Text().empty(), c.reported);
    EXPECT_EQ(h.status, 4);
  }
}

TEST_F(SimulationMessage, PowerFormatting) {
  // R = 1 ohm, so P = V^2; voltages chosen to give the powers named.
  const struct Case {
    long double v;
    const char16_t* mantissa;
    const char16_t* exponent;
  } cases[] = {
      {std::sqrt(0.0123L), u"123", u"-2"},
      {std::sqrt(9.996L), u"100", u"1"},  // the mantissa rounds up to 10.00
      {std::sqrt(123456.0L), u"123", u"5"},
      {std::sqrt(2.0e-7L), u"200", u"-7"},
      {100, u"100", u"4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.v));
    StepHost h(plugin);
    h.Set({0, {1, 1e-9, 0, 0, 0, 0}}, c.v, 25);
    EXPECT_EQ(h.Cal(5), 0);
    EXPECT_EQ(h.Text(), English(u"Res1", c.mantissa, c.exponent));
  }
}

TEST_F(SimulationMessage, InstanceNameIsNameUpToItsNullAndTenCharactersThenNumber) {
  const struct Case {
    const char16_t* name;
    uint16_t number;
    std::u16string shown;
  } cases[] = {
      {u"Res", 1, u"Res1"},
      {u"Heater", 65535, u"Heater65535"},
      {u"ABCDEFGHIJ", 0, u"ABCDEFGHIJ0"},  // ten characters, no null in the field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    StepHost h(plugin);
    h.Set(Rated(1), 3, 25);
    std::memset(h.compos[kIndex].Name, 0x41, sizeof h.compos[kIndex].Name);
    SetField(h.compos[kIndex].Name, c.name);
    h.compos[kIndex].Number = c.number;
    EXPECT_EQ(h.Cal(5), 0);
    EXPECT_EQ(h.Text(), English(c.shown, u"150", u"0"));
  }
}

TEST_F(SimulationMessage, SecondInstanceIsAppendedAfterTheFirst) {
  StepHost h(plugin);
  h.Set(Rated(1), 3, 25);
  h.compos[kIndex].Number = 1;
  h.compos[2].Number = 2;
  h.elems[2] = MakeElement(Rated(1), 2);
  EXPECT_EQ(h.Cal(5, {}, 9, kIndex), 0);
  EXPECT_EQ(h.Cal(5, {}, 9, 2), 0);
  EXPECT_EQ(h.Text(), English(u"Res1", u"150", u"0") + English(u"Res2", u"150", u"0"));
}

TEST_F(SimulationMessage, MessageStaysWithinMsgMax) {
  const std::u16string full = English(u"Res1", u"150", u"0");
  const std::u16string existing = u"Earlier;";
  const int32_t l = static_cast<int32_t>(existing.size());
  const struct Case {
    const char* name;
    int32_t msgMax;
    std::u16string text;
  } cases[] = {
      {"room for all", 400, existing + full},
      {"room for exactly all", l + static_cast<int32_t>(full.size()), existing + full},
      {"room for five", l + 5, existing + full.substr(0, 5)},
      {"room for one", l + 1, existing + full.substr(0, 1)},
      {"buffer text at MsgMax", l, existing},
      {"buffer text beyond MsgMax", l - 3, existing},
      {"MsgMax 0", 0, existing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepHost h(plugin);
    std::fill(h.msg.begin(), h.msg.end(), u'#');
    std::copy(existing.begin(), existing.end(), h.msg.begin());
    h.msg[existing.size()] = u'\0';
    h.msgMax = c.msgMax;
    h.Set(Rated(1), 3, 25);
    EXPECT_EQ(h.Cal(5), 0);
    EXPECT_EQ(h.Text(), c.text);
    // Past the null the host's buffer is untouched.
    for (size_t i = c.text.size() + 1; i < h.msg.size(); ++i) {
      if (i == existing.size()) continue;  // the original null, overwritten by the message
      ASSERT_EQ(h.msg[i], u'#') << i;
    }
    EXPECT_EQ(h.status, 4);
  }
}

TEST_F(SimulationMessage, BufferWithoutNullWithinMsgMaxCountsAsFull) {
  StepHost h(plugin);
  std::fill(h.msg.begin(), h.msg.end(), u'#');  // no null anywhere in the buffer
  h.msgMax = 20;
  h.Set(Rated(1), 3, 25);
  const CircuitSnapshot before(h);
  EXPECT_EQ(h.Cal(5), 0);
  EXPECT_EQ(h.msg, before.msg);
  EXPECT_EQ(h.status, 4);
}

TEST_F(SimulationMessage, NegativeMsgMaxIsRefusedBeforeAppendingOrHeating) {
  StepHost h(plugin);
  h.msgMax = -1;
  h.Set({0, {6, 1, 0, 1, 1, 1}}, 3, 25);  // with cooling: the refusal comes before the heating
  const CircuitSnapshot before(h);
  EXPECT_EQ(Refused([&] { h.Cal(5); }), KOVRIM_E_RANGE);
  Writes w;
  w.out = w.current = true;
  ExpectOnly(h, before, w);
  EXPECT_EQ(h.Out(), 0.5L);
  EXPECT_EQ(h.Current(), 0.5L);
  EXPECT_TRUE(plugin.LockIsFree());

  // Without over-power the message path is not taken and MsgMax is not looked at.
  h.Set(Rated(2), 3, 25);
  EXPECT_EQ(h.Cal(5), 0);
}

TEST_F(SimulationMessage, CompoIndexPastTheComponentArrayIsRefusedOnTheMessagePath) {
  StepHost h(plugin);
  h.Set(Rated(1), 3, 25);
  h.compos.Resize(1, kCanary);  // CompoIndex 1 is in Temps but not in Compos
  const CircuitSnapshot before(h);
  EXPECT_EQ(Refused([&] { h.Cal(5); }), KOVRIM_E_RANGE);
  Writes w;
  w.out = w.current = true;
  ExpectOnly(h, before, w);
  EXPECT_TRUE(plugin.LockIsFree());
}

}  // namespace
