// CtlValCompo through the built DLL, bound to the stand-in math library: the rules of each
// kind, the cuts at MaxLen, refusals, the two missing-conversion errors, the user's decimal
// separator, and the bytes of the host's buffer and stack that the call must not touch.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/values_check.h"

using namespace refhost;

// This executable exports StrKyvToFloat alone, under its plain name, so that a module list
// naming it as the math library lacks only StrToStrKyv.
extern "C" long double __stdcall OnlyStrKyvToFloat(const wchar_t*) { return 1000.0L; }
__asm__(".section .drectve\n\t.ascii \" -export:StrKyvToFloat=OnlyStrKyvToFloat@4\"\n\t.text");

namespace {

class CheckingValues : public ::testing::Test {
 protected:
  void SetUp() override { plugin.Bind(window.Handle(), 9); }

  Plugin plugin;
  HostWindow window;
};

struct Case {
  int32_t kind;
  const char16_t* before;
  const char16_t* after;
  const char* why;
};

void RunCases(const Plugin& plugin, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::u16string before = c.before;
    const ValuesCheck check = CheckValues(plugin, before, 200, c.kind);
    EXPECT_EQ(check.refusal, 0u) << c.why;
    EXPECT_EQ(check.textAfter, std::u16string(c.after)) << c.why;
    EXPECT_TRUE(check.canariesIntact) << c.why;
  }
}

}  // namespace

TEST_F(CheckingValues, ResistanceAndSeries) {
  RunCases(plugin, {
      {0, u"abc;2;E12;5;3;1m;4;", u"1k;2;E12;5;3;1m;4;", "unreadable: 1k, an E12 value, rewritten"},
      {0, u"0.47;2;E12;5;3;1m;4;", u"470m;2;;5;3;1m;4;", "below 1 ohm: series cleared, not snapped"},
      {0, u"2.5;1;e12;0;0;0;0;", u"2.4;1;E24;0;0;0;0;", "small e: E24, snapped to E24"},
      {0, u"2.5;1;;0;0;0;0;", u"2.5;1;;0;0;0;0;", "empty series: not snapped"},
      {0, u"2.5;1;E12;0;0;0;0;", u"2.7;1;E12;0;0;0;0;", "2.5 to E12"},
      {0, u"11100;1;E12;0;0;0;0;", u"10k;1;E12;0;0;0;0;", "11100 to E12: tie to the lower"},
      {0, u"4k7;1;E192;0;0;0;0;", u"4.7k;1;E192;0;0;0;0;", "a series value stays"},
      {0, u"1234;1;E96;0;0;0;0;", u"1.24k;1;E96;0;0;0;0;", "E96"},
      {0, u"5k;1;E48;0;0;0;0;", u"5.11k;1;E48;0;0;0;0;", "E48"},
      {0, u"99.7;1;E24;0;0;0;0;", u"100;1;E24;0;0;0;0;", "top of the decade"},
      {0, u"1;0;E12;0;0;0;0;", u"1;0;E12;0;0;0;0;", "exactly 1 ohm: not below 1, series kept"},
      {0, u"1.05;0;E24;0;0;0;0;", u"1;0;E24;0;0;0;0;", "snaps down to 1: series kept"},
      {0, u"1;0;E24;0;0;0;0;", u"1;0;E24;0;0;0;0;", "that result checked again"},
      {0, u"0.999;0;E24;0;0;0;0;", u"999m;0;;0;0;0;0;", "just below 1 ohm: series cleared"},
      {0, u"-5;1;E24;0;0;0;0;", u"1k;1;E24;0;0;0;0;", "not above zero: 1k, snapped"},
      {0, u"1k;-1;E6;0;0;0;0;", u"1k;0;E6;0;0;0;0;", "negative power: 0"},
      {0, u"1k;x;E7;0;0;0;0;", u"1k;0;E24;0;0;0;0;", "unknown series: E24"},
      {0, u"1k;1;E24 ;0;0;0;0;", u"1k;1;E24;0;0;0;0;", "series with a blank: E24"},
      {0, u"1e400;1;E3;0;0;0;0;", u"1e+400;1;E3;0;0;0;0;", "beyond the suffixes"},
  });
}

TEST_F(CheckingValues, PlainNumbersOfEachKind) {
  RunCases(plugin, {
      {0, u"1k;0;;-200;0;0;0;", u"1k;0;;0;0;0;0;", "negative temperature coefficient"},
      {0, u"1k;0;;3e2;.5;abc;007;", u"1k;0;;3e2;.5;0;007;", "valid plain numbers stay as typed"},
      {0, u"1k;0;;1k;2,5;1k;x;", u"1k;0;;0;0;1k;0;", "suffixes and commas are not plain"},
      {5, u"1k;0;;-1;1;0;1;abc;TRUE;", u"1k;0;;0;1;0;1;5;false;", "time variable"},
      {5, u"1k;0;;1;1;1;1;2k;true;", u"1k;0;;1;1;1;1;2k;true;", "time variable, all valid"},
      {3, u"1k;0;;2k9;0;", u"1k;0;;2900;10;", "thermistor: no suffixes"},
      {3, u"1k;0;;3500;1.5;", u"1k;0;;3500;1.5;", "thermistor, valid"},
      {4, u"0;0;0;", u"10;0;5;", "varistor: three zeros"},
      {4, u"2.5;1k5;30;", u"2.5;1.5k;30;", "varistor, valid"},
  });
}

TEST_F(CheckingValues, PercentAndFlags) {
  // The texts outlive the cases that point into them.
  std::vector<std::u16string> befores, afters;
  for (int pass = 0; pass < 2; ++pass) {
    for (const char16_t* bad : {u"100", u"0", u"-3", u"abc", u"", u"100.0", u"1e2", u"50k"}) {
      befores.push_back(std::u16string(u"1k;0;;") + bad + u";true;");
      afters.push_back(u"1k;0;;50;true;");
    }
    for (const char16_t* good : {u"99.9", u"1e-3", u"50", u" 7"}) {
      befores.push_back(std::u16string(u"1k;0;;") + good + u";false;");
      afters.push_back(std::u16string(u"1k;0;;") + good + u";false;");
    }
    for (const char16_t* flag : {u"True", u"TRUE", u"1", u"", u"true ", u"yes"}) {
      befores.push_back(std::u16string(u"1k;0;;50;") + flag + u";");
      afters.push_back(u"1k;0;;50;false;");
    }
  }
  std::vector<Case> cases;
  for (size_t i = 0; i < befores.size(); ++i) {
    cases.push_back({i < befores.size() / 2 ? 1 : 2, befores[i].c_str(), afters[i].c_str(), "setting or flag"});
  }
  RunCases(plugin, cases);
}

TEST_F(CheckingValues, FieldsBeyondTheRulesAndTheLastPiece) {
  RunCases(plugin, {
      {9, u"4.7k;1;E24;junk;-1;;", u"4.7k;1;E24;junk;-1;;", "kind 9: slots 0 to 2 only"},
      {9, u"1000;x;e6;abc;", u"1k;0;E24;abc;", "kind 9 mends its three slots"},
      {-1, u"2.5;1;E12;", u"2.7;1;E12;", "kind -1 like kind 9"},
      {4, u"10;0;5;x;y;", u"10;0;5;x;y;", "beyond the varistor's rules"},
      {1, u"1k;0;;50;true;more;", u"1k;0;;50;true;more;", "beyond the adjustable's rules"},
      {4, u"10;0;5;rest", u"10;0;5;", "a rest after the last ; is lost"},
  });
}

TEST_F(CheckingValues, WrittenBackWithinMaxLen) {
  struct CutCase { int32_t kind; const char16_t* before; int32_t maxLen; const char16_t* after; };
  const CutCase cases[] = {
      {3, u"1k;0;;x;y;", 10, u"1k;0;;2900"},     // mended fields grow: cut at MaxLen
      {3, u"1k;0;;x;y;", 12, u"1k;0;;2900;1"},
      {3, u"1k;0;;x;y;", 14, u"1k;0;;2900;10;"},
      {9, u";;;", 3, u"1k0"},                    // field 0 with its ; cut at MaxLen - 1
      {9, u";;;", 4, u"1k;0"},
      {9, u"1k;0;E24;tail;", 9, u"1k;0;E24;"},    // read up to MaxLen: the tail is not a field
  };
  for (const CutCase& c : cases) {
    const ValuesCheck check = CheckValues(plugin, c.before, c.maxLen, c.kind);
    EXPECT_EQ(check.refusal, 0u) << c.maxLen;
    EXPECT_EQ(check.textAfter, std::u16string(c.after)) << c.maxLen;
    EXPECT_TRUE(check.canariesIntact) << c.maxLen;
  }
}

TEST_F(CheckingValues, TooFewFieldsAreRefusedAndLeaveTheTextUnchanged) {
  struct RefusedCase { int32_t kind; const char16_t* text; int32_t maxLen; };
  const RefusedCase cases[] = {
      {0, u"1k;0;E24;0;0;0;", 100}, {5, u"1k;0;E24;0;0;0;0;5;", 100}, {1, u"x;y;E24;50;", 100},
      {2, u"1k;0;", 100},           {3, u"1k;0;E24;2900;10", 100},    {4, u"x;y;", 100},
      {9, u"", 100},                {9, u"1k;0;E24;", 0},              {9, u"1k;0;E24;", -7},
      {9, u"1k;0;E24;", INT32_MIN},
      {0, u"1k;0;E24;0;0;0;0;", 16},
  };
  for (const RefusedCase& c : cases) {
    const ValuesCheck check = CheckValues(plugin, c.text, c.maxLen, c.kind);
    EXPECT_EQ(check.refusal, static_cast<uint32_t>(KOVRIM_E_RANGE)) << "kind " << c.kind;
    EXPECT_EQ(check.textAfter, check.textBefore) << "kind " << c.kind;
    EXPECT_TRUE(check.canariesIntact);
    EXPECT_TRUE(plugin.LockIsFree());
  }
  EXPECT_TRUE(window.Messages().empty());
}

TEST_F(CheckingValues, FieldTooLongForTheWorkBufferIsMendedInsideTheBuffer) {
  const std::u16string longResistance(6000, u'1');
  const ValuesCheck mended = CheckValues(plugin, longResistance + u";0;E24;", 7000, 9);
  EXPECT_EQ(mended.refusal, 0u);
  EXPECT_EQ(mended.textAfter, u"1k;0;E24;");
  EXPECT_TRUE(mended.canariesIntact);

  // A long plain number needs no work buffer and stays, written back whole.
  const std::u16string longSetting = u"0." + std::u16string(5998, u'3');
  const ValuesCheck kept = CheckValues(plugin, u"1k;0;;" + longSetting + u";true;", 7000, 1);
  EXPECT_EQ(kept.textAfter, u"1k;0;;" + longSetting + u";true;");
  EXPECT_TRUE(kept.canariesIntact);
}

TEST(CheckingValuesErrors, MissingStrKyvToFloatIsErrorSevenAlone) {
  Plugin plugin;
  HostWindow window;
  plugin.BindWithoutConversions(window.Handle(), 9);
  const ValuesCheck check = CheckValues(plugin, u"abc;x;e12;", 100, 9);
  EXPECT_EQ(check.refusal, 0u);
  EXPECT_EQ(check.textAfter, check.textBefore);
  EXPECT_TRUE(check.canariesIntact);
  EXPECT_EQ(window.Reports(), std::vector<std::u16string>{u"0101;Kovrim.dll; StrKyvToFloat=nil, error = 7"});
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(CheckingValuesErrors, MissingStrToStrKyvIsErrorEightAlone) {
  Plugin plugin;
  HostWindow window;
  ModuleList modules;
  modules.Add(u"numlib.dll", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr))));
  modules.Commit();
  plugin.Api().PElectro(nullptr, window.Handle(), 9, modules.Variable(), 0);
  ASSERT_NE(GetProcAddress(GetModuleHandleW(nullptr), "StrKyvToFloat"), nullptr);
  ASSERT_EQ(GetProcAddress(GetModuleHandleW(nullptr), "StrToStrKyv"), nullptr);

  // Too few fields too: the error comes first, and nothing is refused.
  for (const char16_t* text : {u"abc;x;e12;", u"1k;"}) {
    window.Clear();
    const ValuesCheck check = CheckValues(plugin, text, 100, 0);
    EXPECT_EQ(check.refusal, 0u);
    EXPECT_EQ(check.textAfter, check.textBefore);
    EXPECT_TRUE(check.canariesIntact);
    EXPECT_EQ(window.Reports(), std::vector<std::u16string>{u"0101;Kovrim.dll; StrToStrKyv=nil, error = 8"});
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

// The user's number format with the comma as decimal separator, restored afterwards.
class CommaLocale {
 public:
  CommaLocale() {
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_, 8);
    ok_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L",") != 0;
  }
  ~CommaLocale() { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_); }
  bool Active() const {
    wchar_t now[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, now, 8);
    return ok_ && std::wcscmp(now, L",") == 0;
  }

 private:
  wchar_t saved_[8] = {};
  bool ok_ = false;
};

// Plain numbers follow the comma. A snapped resistance is handed to the math library with a
// comma too; the stand-in notation knows only the point, cannot read it and leaves it as it
// was handed over, so slot 0 comes back as "4,7". A resistance that needs no rewriting of
// the snapped value (an empty series) stays in the library's notation.
TEST_F(CheckingValues, UnderACommaLocale) {
  {
    CommaLocale comma;
    ASSERT_TRUE(comma.Active());
    RunCases(plugin, {
        {0, u"4.7;1;E24;2.5;2,5;0;1e1;", u"4,7;1;E24;0;2,5;0;1e1;", "comma locale, kind 0"},
        {0, u"4700;1;E24;1;1;0;1;", u"4.7k;1;E24;1;1;0;1;", "a snapped whole number has no separator"},
        {1, u"4.7;1;;99,9;false;", u"4.7;1;;99,9;false;", "empty series, comma setting"},
        {1, u"4.7;1;;99.9;false;", u"4.7;1;;50;false;", "a point setting is unreadable"},
    });
  }
  RunCases(plugin, {{0, u"4.7;1;E24;2.5;2,5;0;1e1;", u"4.7;1;E24;2.5;0;0;1e1;", "read again at each call"}});
}
