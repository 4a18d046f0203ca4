// Value checking without the host: plain numbers, the general number format, splitting and
// writing the values text, and the rules with conversions of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "checking/check_values.h"
#include "checking/plain_number.h"
#include "host/refusal.h"

using namespace kovrim;

namespace {

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

TEST(CheckingPlainNumber, WhichTextsAreNumbers) {
  enum Outcome { Unreadable, NotAbove0, Below100, AtLeast100 };
  struct Case { const char* text; char16_t separator; Outcome outcome; };
  const Case cases[] = {
      {"3500", u'.', AtLeast100}, {"99.9", u'.', Below100},    {"100", u'.', AtLeast100},
      {"1e-3", u'.', Below100},   {"1E2", u'.', AtLeast100},   {"9.99e1", u'.', Below100},
      {"+5", u'.', Below100},     {"5.", u'.', Below100},      {".5", u'.', Below100},
      {"0", u'.', NotAbove0},     {"-3", u'.', NotAbove0},     {"-0", u'.', NotAbove0},
      {"0.000", u'.', NotAbove0}, {"00099.99", u'.', Below100}, {"0.01e4", u'.', AtLeast100},
      {"1000e-1", u'.', AtLeast100}, {"1000e-2", u'.', Below100}, {" 7 ", u'.', Below100},
      {"1e-5000", u'.', Below100}, {"1e4931", u'.', AtLeast100}, {"9.9e4931", u'.', AtLeast100},
      {"1e4932", u'.', Unreadable}, {"1e999999999999999", u'.', Unreadable},
      {"1e-999999999999999", u'.', Below100},
      {"", u'.', Unreadable},     {"   ", u'.', Unreadable},   {".", u'.', Unreadable},
      {"-.", u'.', Unreadable},   {"abc", u'.', Unreadable},   {"2k9", u'.', Unreadable},
      {"1M", u'.', Unreadable},   {"inf", u'.', Unreadable},   {"Infinity", u'.', Unreadable},
      {"nan", u'.', Unreadable},  {"0x10", u'.', Unreadable},  {"$10", u'.', Unreadable},
      {"1e", u'.', Unreadable},   {"1e+", u'.', Unreadable},   {"\t1", u'.', Unreadable},
      {"1,000", u'.', Unreadable}, {"--1", u'.', Unreadable},  {"+-1", u'.', Unreadable},
      {"-", u'.', Unreadable},    {"1 2", u'.', Unreadable},   {"1.2.3", u'.', Unreadable},
      {"2,5", u',', Below100},    {"2.5", u',', Unreadable},   {"99,9", u',', Below100},
      {"1.000", u',', Unreadable}, {",5e2", u',', Below100},   {",", u',', Unreadable},
  };
  for (const Case& c : cases) {
    const auto number = ReadPlainNumber(U(c.text), c.separator);
    Outcome got = Unreadable;
    if (number) got = !number->AboveZero() ? NotAbove0 : number->AtLeastHundred() ? AtLeast100 : Below100;
    EXPECT_EQ(got, c.outcome) << '"' << c.text << "\" separator " << static_cast<char>(c.separator);
  }
}

TEST(CheckingPlainNumber, GeneralFormatWithFifteenDigits) {
  struct Case { long double value; char16_t separator; const char* text; };
  const Case cases[] = {
      {4700.0L, u'.', "4700"},   {47.0L / 10.0L, u'.', "4.7"},  {1.05L, u'.', "1.05"},
      {47.0L / 10.0L, u',', "4,7"}, {0.0L, u'.', "0"},           {-2.5L, u'.', "-2.5"},
      {1e14L, u'.', "100000000000000"}, {1e15L, u'.', "1e+15"},  {1.2e20L, u',', "1,2e+20"},
      {1e-4L, u'.', "0.0001"},   {1.2e-5L, u'.', "1.2e-05"},     {1.0L / 3.0L, u'.', "0.333333333333333"},
      {2.0L / 3.0L, u'.', "0.666666666666667"}, {123456789012345678.0L, u'.', "1.23456789012346e+17"},
      {999999999999999.6L, u'.', "1e+15"}, {1e300L, u'.', "1e+300"}, {1e-300L, u'.', "1e-300"},
      {1e4000L, u'.', "1e+4000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatGeneral15(c.value, c.separator).View(), U(c.text)) << c.text;
  }
}

TEST(CheckingValuesText, SplittingKeepsEmptyFieldsAndDropsTheRest) {
  struct Case {
    const char16_t* text;
    int32_t maxLen;
    int wanted;
    std::vector<std::u16string> fields;
    std::u16string rest;
  };
  const Case cases[] = {
      {u"1k;0;E24;", 100, 3, {u"1k", u"0", u"E24"}, u""},
      {u";;;", 100, 3, {u"", u"", u""}, u""},
      {u"1k;0;E24", 100, 3, {u"1k", u"0"}, u""},
      {u"1k;0;E24;", 8, 3, {u"1k", u"0"}, u""},  // cut after 8 characters: "1k;0;E24"
      {u"1k;0;E24;", 9, 3, {u"1k", u"0", u"E24"}, u""},
      {u"1k;0;E24;", 0, 3, {}, u""},
      {u"1k;0;E24;", -5, 3, {}, u""},
      {u"", 10, 3, {}, u""},
      // The fields after the wanted ones stay together with their ";"; a last piece without
      // one is dropped.
      {u"1k;0;E24;a;;b;c", 100, 2, {u"1k", u"0"}, u"E24;a;;b;"},
      {u"1k;0;E24;a;;b;c", 13, 2, {u"1k", u"0"}, u"E24;a;;"},
      {u"1k;0;;", 100, 2, {u"1k", u"0"}, u";"},
  };
  for (const Case& c : cases) {
    const ValuesFields split = SplitValuesText(c.text, c.maxLen, c.wanted);
    std::vector<std::u16string> fields(split.slots, split.slots + split.count);
    EXPECT_EQ(fields, c.fields) << static_cast<int>(c.maxLen);
    EXPECT_EQ(split.rest, c.rest) << static_cast<int>(c.maxLen);
  }
}

TEST(CheckingValuesText, WritingCutsAtMaxLenAndLeavesTheBytesBeyondAlone) {
  struct Case { int32_t maxLen; const char16_t* text; };
  const Case cases[] = {
      {100, u"4.7k;0;E24;"}, {11, u"4.7k;0;E24;"}, {10, u"4.7k;0;E24"},
      // Field 0 with its ";" is cut at maxLen - 1; the next piece then fills the last place.
      {5, u"4.7k0"},         {4, u"4.70"},          {1, u"0"},
  };
  for (const Case& c : cases) {
    std::vector<char16_t> buffer(static_cast<size_t>(c.maxLen) + 1 + 8, u'#');
    ValuesFields fields;
    fields.slots[0] = u"4.7k";
    fields.slots[1] = u"0";
    fields.slots[2] = u"E24";
    fields.count = 3;
    WriteValuesText(buffer.data(), c.maxLen, fields);
    EXPECT_EQ(std::u16string(buffer.data()), c.text) << c.maxLen;
    for (size_t i = static_cast<size_t>(c.maxLen) + 1; i < buffer.size(); ++i) {
      EXPECT_EQ(buffer[i], u'#') << "maxLen " << c.maxLen << " unit " << i;
    }
  }
}

// The fields written back over the text they were split from, each kept, replaced by a
// shorter or a longer text, moved left or right: the result is the text built aside.
TEST(CheckingValuesText, WritingInPlaceMovesEveryKeptPieceWhole) {
  const std::u16string source = u"alpha;b;gamma;dd;eps;tail one;tail two;";
  // Choice 0 keeps the field.
  const std::u16string_view replacements[] = {{}, u"", u"X", u"a much longer replacement text"};
  for (int32_t maxLen : {1, 2, 7, 20, 39, 40, 41, 80, 200}) {
    for (int mask = 0; mask < 4 * 4 * 4 * 4 * 4; ++mask) {
      std::u16string text = source;
      text.resize(std::max<size_t>(text.size(), static_cast<size_t>(maxLen)) + 1, u'\0');
      ValuesFields fields = SplitValuesText(text.data(), maxLen, 5);
      // Built aside: every field (kept or replaced) with its ";", the MaxLen rule applied.
      std::vector<std::u16string> expectedFields;
      for (int i = 0, m = mask; i < fields.count; ++i, m /= 4) {
        if (m % 4 != 0) fields.slots[i] = replacements[m % 4];
        expectedFields.emplace_back(fields.slots[i]);
      }
      std::u16string expected;
      for (size_t i = 0; i < expectedFields.size(); ++i) {
        const std::u16string piece = expectedFields[i] + u";";
        const size_t limit = i == 0 ? static_cast<size_t>(maxLen - 1) : static_cast<size_t>(maxLen);
        expected += piece.substr(0, limit > expected.size() ? limit - expected.size() : 0);
      }
      expected += std::u16string(fields.rest).substr(
          0, static_cast<size_t>(maxLen) > expected.size() ? maxLen - expected.size() : 0);
      WriteValuesText(text.data(), maxLen, fields);
      EXPECT_EQ(std::u16string(text.c_str()), expected) << "maxLen " << maxLen << " mask " << mask;
    }
  }
}

// Conversions of the test's own: values from a small table, rewriting as upper case (texts
// beginning with "?" are unreadable), recording every text handed over.
namespace fake {

std::vector<std::u16string> rewritten;  // every text handed to Rewrite
int throwToggle = 0;

long double Value(const std::u16string& t) {
  if (t == u"HUGE") return std::numeric_limits<long double>::infinity();
  if (t == u"MAX") return std::numeric_limits<long double>::max();
  if (t == u"THROW") return 5.0L;
  if (t == u"2.5" || t == u"2,5") return 2.5L;
  if (t == u"47") return 47.0L;
  if (t == u"1K") return 1000.0L;
  return std::numeric_limits<long double>::quiet_NaN();
}

uint32_t ToFloat(const char16_t* text, long double& value) {
  const std::u16string t(text);
  if (t == u"THROW" && throwToggle++ % 2 == 1) return 42;  // the second reading faults
  value = Value(t);
  return 0;
}

uint32_t Rewrite(char16_t* text, int32_t capacity, uint8_t& result) {
  result = 1;
  if (capacity != 5000) return 0;
  rewritten.push_back(text);
  if (text[0] == u'?') return 0;
  for (char16_t* p = text; *p; ++p) if (*p >= u'a' && *p <= u'z') *p = static_cast<char16_t>(*p - 32);
  result = 0;
  return 0;
}

}  // namespace fake

TEST(CheckingRules, FieldsAreMendedByTheirKindsRules) {
  const FunctionConversions conversions{&fake::ToFloat, &fake::Rewrite, u'.'};
  struct Case { int32_t kind; const char16_t* before; const char16_t* after; };
  const Case cases[] = {
      // Snapped 2.5 goes to the host as "2.7", which the fake leaves as it is.
      {9, u"2.5;?;E12;x;", u"2.7;0;E12;x;"},
      {9, u"1k;47;e12;", u"1000;47;E24;"},
      // An infinite resistance passes, keeps its series and is not snapped; one whose
      // snapped value would overflow is not snapped either.
      {9, u"huge;47;E6;", u"HUGE;47;E6;"},
      {9, u"max;47;E24;", u"MAX;47;E24;"},
      // A reading that faults in the host sets the series to E24 and leaves slot 0.
      {9, u"throw;47;;", u"THROW;47;E24;"},
      {4, u"-1;1k;5e0;z;", u"10;1K;5e0;z;"},
      {1, u"47;47;;100;True;", u"47;47;;50;false;"},
  };
  for (const Case& c : cases) {
    std::u16string text = c.before;
    text.resize(text.size() + 64, u'\0');
    EXPECT_FALSE(CheckValuesText(text.data(), 63, c.kind, conversions));
    EXPECT_EQ(std::u16string(text.c_str()), c.after) << "kind " << c.kind;
  }
}

TEST(CheckingRules, FieldTooLongForTheWorkBufferTakesItsReplacementUnread) {
  const FunctionConversions conversions{&fake::ToFloat, &fake::Rewrite, u'.'};
  for (size_t length : {4998u, 4999u, 5000u, 6000u}) {
    const std::u16string field(length, u'7');
    std::u16string text = field + u";47;;";
    const int32_t maxLen = static_cast<int32_t>(text.size());
    text.push_back(u'\0');
    fake::rewritten.clear();
    EXPECT_FALSE(CheckValuesText(text.data(), maxLen, 9, conversions));
    // The fake has no value for a row of sevens, so a field handed over also comes back "1k";
    // but one of 5000 characters or more is never handed over.
    EXPECT_EQ(std::u16string(text.c_str()), u"1k;47;;") << length;
    const bool handedOver =
        std::find(fake::rewritten.begin(), fake::rewritten.end(), field) != fake::rewritten.end();
    EXPECT_EQ(handedOver, length <= 4999) << length;
  }
}

TEST(CheckingRules, TooFewFieldsAreRefusedAndTheTextStays) {
  const FunctionConversions conversions{&fake::ToFloat, &fake::Rewrite, u'.'};
  struct Case { int32_t kind; const char16_t* text; int32_t maxLen; };
  const Case cases[] = {
      {0, u"1k;0;E24;0;0;0;", 100}, {5, u"1k;0;E24;0;0;0;0;5;", 100}, {1, u"1k;0;E24;50;", 100},
      {3, u"1k;0;E24;2900;10", 100}, {4, u"10;0;", 100},  {9, u"1k;0;", 100},
      {9, u"1k;0;E24;", 0},          {9, u"1k;0;E24;", -1}, {9, u"1k;0;E24;", 8},
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    const std::u16string before = text;
    EXPECT_EQ(CheckValuesText(text.data(), c.maxLen, c.kind, conversions).code, KOVRIM_E_RANGE)
        << "kind " << c.kind;
    EXPECT_EQ(text, before) << "kind " << c.kind;
  }
}
