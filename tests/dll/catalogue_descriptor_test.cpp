// GetValCompo: the descriptor texts from which the host builds its edit forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refhost/descriptor.h"
#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/seh.h"

using namespace refhost;

namespace {

constexpr char16_t kCanary = 0xCDCD;
constexpr int kBufferUnits = 400;

// The buffer as the host hands it over: canaries everywhere, so every unit written shows.
struct HostBuffer {
  std::vector<char16_t> units = std::vector<char16_t>(kBufferUnits, kCanary);
  wchar_t* Data() { return reinterpret_cast<wchar_t*>(units.data()); }
  std::u16string Text() const { return std::u16string(units.data()); }
  // Units after the text's null that still hold the canary.
  bool UntouchedAfterNull() const {
    const size_t end = std::u16string(units.data()).size();
    for (size_t i = end + 1; i < units.size(); ++i)
      if (units[i] != kCanary) return false;
    return true;
  }
};

std::u16string Descriptor(const Plugin& plugin, int32_t kind, uint32_t lang, int32_t maxLen = 300) {
  HostBuffer buffer;
  plugin.Api().GetValCompo(buffer.Data(), maxLen, kind, lang);
  EXPECT_TRUE(buffer.UntouchedAfterNull());
  return buffer.Text();
}

constexpr char16_t kCommon[] = u"Value;ft1k;Ohm;Power;ft0;Watts;Serie;stE24;;";
constexpr char16_t kStandard[] =
    u"Value;ft1k;Ohm;Power;ft0;Watts;Serie;stE24;;Temperature;ft0;ppm;Cooling;ft0;cm2;"
    u"Time-cons.;ft0;s;Rate of  Newton;ft0;J.cm-2;";
constexpr char16_t kAdjustable[] =
    u"Value;ft1k;Ohm;Power;ft0;Watts;Serie;stE24;;Medium;ft50;%;Logarithmic;btfalse;;";
constexpr char16_t kThermistor[] =
    u"Value;ft1k;Ohm;Power;ft0;Watts;Serie;stE24;;B:;ft2900;°K;Rtjc;ft10;°C/W;";
constexpr char16_t kVaristor[] =
    u"Coef. dependent on geometry;ft10;;Power;ft0;Watts;Nonlinear coef. of material;ft5;;";
constexpr char16_t kTimeVariable[] =
    u"Value;ft1k;Ohm;Power;ft0;Watts;Serie;stE24;;Temperature;ft0;ppm;Cooling;ft0;cm2;"
    u"Time-cons.;ft0;s;Rate of  Newton;ft0;J.cm-2;Time;ft5;s;decrease;btfalse;;";
constexpr char16_t kVaristorFrench[] =
    u"Coef. géométrique;ft10;Sans dimension;Puissance;ft0;Watts;Coef. matériau;ft5;Sans dimension;";

struct DescriptorCase {
  int32_t kind;
  uint32_t lang;
  const char16_t* text;
  size_t length;
};

const DescriptorCase kDescriptorCases[] = {
    {0, 9, kStandard, 124},      {1, 9, kAdjustable, 79},  {2, 9, kAdjustable, 79},
    {3, 9, kThermistor, 72},     {4, 9, kVaristor, 83},    {5, 9, kTimeVariable, 153},
    {6, 9, kCommon, 44},         {-1, 9, kCommon, 44},     {0x10000, 9, kCommon, 44},
    {4, 12, kVaristorFrench, 92},
    // An unsupported language, or a full identifier instead of a primary one: English.
    {4, 2, kVaristor, 83},       {4, 1033, kVaristor, 83}, {4, 0x0001000C, kVaristorFrench, 92},
};

}  // namespace

TEST(FormsDescriptor, TextOfEachKindAndLanguage) {
  Plugin plugin;
  for (const DescriptorCase& c : kDescriptorCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", lang " << c.lang);
    const std::u16string text = Descriptor(plugin, c.kind, c.lang);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.size(), c.length);
  }
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(FormsDescriptor, MaxLenCutsTheFirstPieceShortAndTheRestAtTheLimit) {
  Plugin plugin;
  const std::u16string adjustable = kAdjustable;
  struct Case {
    int32_t kind;
    int32_t maxLen;
    std::u16string expected;
  };
  const Case cases[] = {
      // The first piece keeps none of its characters; the next one fills the single place.
      {1, 1, u"f"},
      // "Value;" keeps five characters, then one of "ft1k;" fills the sixth.
      {0, 6, u"Valuef"},
      {0, 7, u"Value;f"},
      // The varistor's first piece is its 28-character label.
      {4, 28, u"Coef. dependent on geometryf"},
      {4, 29, u"Coef. dependent on geometry;f"},
      {1, 78, adjustable.substr(0, 78)},
      {1, 79, adjustable},
      {1, 1000, adjustable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", MaxLen " << c.maxLen);
    HostBuffer buffer;
    plugin.Api().GetValCompo(buffer.Data(), c.maxLen, c.kind, 9);
    EXPECT_EQ(buffer.Text(), c.expected);
    EXPECT_TRUE(buffer.UntouchedAfterNull());
  }
}

TEST(FormsDescriptor, MaxLenBelowOneIsRefusedWithTheBufferUntouched) {
  Plugin plugin;
  for (int32_t maxLen : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(maxLen);
    HostBuffer buffer;
    const uint32_t code = Refused([&] { plugin.Api().GetValCompo(buffer.Data(), maxLen, 0, 9); });
    EXPECT_EQ(code, KOVRIM_E_RANGE);
    EXPECT_EQ(buffer.units, std::vector<char16_t>(kBufferUnits, kCanary));
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

// The console host's reading of a descriptor into the rows of its form.
TEST(FormsDescriptor, RowsOfTheFrenchTimeVariableForm) {
  Plugin plugin;
  const std::vector<DescriptorRow> rows = ParseDescriptor(Descriptor(plugin, 5, 12));
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0].label, u"Valeur");
  EXPECT_EQ(rows[0].type, u"ft");
  EXPECT_EQ(rows[0].defaultValue, u"1k");
  EXPECT_EQ(rows[0].unit, u"Ohm");
  EXPECT_EQ(rows[2].type, u"st");
  EXPECT_EQ(rows[2].defaultValue, u"E24");
  EXPECT_EQ(rows[8].label, u"Diminue");
  EXPECT_EQ(rows[8].type, u"bt");
  EXPECT_EQ(rows[8].defaultValue, u"false");
  EXPECT_EQ(rows[8].unit, u"Sans dimension");
}

TEST(FormsDescriptor, RowsOfCutOrOddTexts) {
  struct Case {
    std::u16string text;
    size_t rows;
  };
  const Case cases[] = {
      {u"", 0},
      {u"Value;ft1k;Ohm;Pow", 1},         // a text cut by its MaxLen keeps its complete rows
      {u"Value;ft1k;Ohm;Power;ft0;", 1},  // a row without its unit is dropped
      {u"a;b;;", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDescriptor(c.text).size(), c.rows);
  const std::vector<DescriptorRow> odd = ParseDescriptor(u"a;b;;");
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].type, u"b");  // a type field shorter than its code
  EXPECT_EQ(odd[0].defaultValue, u"");
  EXPECT_EQ(odd[0].unit, u"");
}
