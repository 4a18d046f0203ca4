// The descriptor builder with a stand-in text lookup: which texts it fetches, in what order,
// and how the MaxLen rule cuts the result for every MaxLen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/descriptor.h"
#include "host/refusal.h"

using namespace kovrim;

namespace {

std::vector<uint16_t> g_fetched;

// Texts of distinct lengths: an empty unit (as English index 16 is nearly), a long label.
std::u16string FakeText(uint16_t index) {
  if (index == 16) return u"";
  if (index == 21) return u"a label of forty characters, give or ta;";
  std::u16string text = u"<";
  for (char c : std::to_string(index)) text += static_cast<char16_t>(c);
  return text + u">;";
}

std::u16string_view FakeLookup(uint16_t index) {
  g_fetched.push_back(index);
  static std::u16string texts[128];
  texts[index] = FakeText(index);
  return texts[index];
}

struct Param {
  uint16_t label;
  const char16_t* typeAndDefault;
  uint16_t unit;
};

// The form of each kind, parameter by parameter.
const std::vector<Param> kCommon = {{1, u"ft1k;", 2}, {3, u"ft0;", 4}, {26, u"stE24;", 16}};
const std::vector<Param> kThermal = {{5, u"ft0;", 6}, {7, u"ft0;", 8}, {9, u"ft0;", 10}, {11, u"ft0;", 12}};

std::vector<Param> Join(std::vector<std::vector<Param>> parts) {
  std::vector<Param> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<Param> FormOf(int32_t kind) {
  switch (kind) {
    case 0: return Join({kCommon, kThermal});
    case 1:
    case 2: return Join({kCommon, {{13, u"ft50;", 14}, {27, u"btfalse;", 16}}});
    case 3: return Join({kCommon, {{17, u"ft2900;", 18}, {19, u"ft10;", 20}}});
    case 4: return {{21, u"ft10;", 16}, {3, u"ft0;", 4}, {22, u"ft5;", 16}};
    case 5: return Join({kCommon, kThermal, {{23, u"ft5;", 24}, {25, u"btfalse;", 16}}});
    default: return kCommon;
  }
}

constexpr char16_t kCanary = 0xBEEF;

struct Built {
  std::u16string text;
  int32_t length;
  bool tailUntouched;  // every unit past dest[maxLen] kept its canary
};

Built Build(int32_t kind, int32_t maxLen) {
  std::vector<char16_t> buffer(static_cast<size_t>(maxLen) + 1 + 16, kCanary);
  int32_t length = -1;
  EXPECT_FALSE(WriteDescriptor(buffer.data(), maxLen, kind, &FakeLookup, length));
  bool untouched = true;
  for (size_t i = static_cast<size_t>(maxLen) + 1; i < buffer.size(); ++i) untouched &= buffer[i] == kCanary;
  return {std::u16string(buffer.data()), length, untouched};
}

const int32_t kKinds[] = {0, 1, 2, 3, 4, 5, 6, -1, 1000};

}  // namespace

TEST(FormsDescriptorBuilder, FetchesLabelAndUnitOfEachParameterInOrder) {
  for (int32_t kind : kKinds) {
    SCOPED_TRACE(kind);
    std::u16string expected;
    std::vector<uint16_t> expectedFetches;
    for (const Param& p : FormOf(kind)) {
      expected += FakeText(p.label) + p.typeAndDefault + FakeText(p.unit);
      expectedFetches.push_back(p.label);
      expectedFetches.push_back(p.unit);
    }
    g_fetched.clear();
    const Built built = Build(kind, 1000);
    EXPECT_EQ(built.text, expected);
    EXPECT_EQ(built.length, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(g_fetched, expectedFetches);
  }
}

// For every MaxLen m: once the first piece fits in m - 1 characters the result is the
// full text's first min(full, m) characters; before that it is the first piece cut to m - 1
// characters and then the first character that follows it. Never a unit past dest[m].
TEST(FormsDescriptorBuilder, EveryMaxLenGivesTheCutTheRuleNames) {
  for (int32_t kind : kKinds) {
    const std::u16string full = Build(kind, 1000).text;
    const std::u16string first = FakeText(FormOf(kind).front().label);
    for (int32_t m = 1; m <= static_cast<int32_t>(full.size()) + 2; ++m) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", MaxLen " << m);
      const std::u16string expected =
          m > static_cast<int32_t>(first.size())
              ? full.substr(0, m)
              : first.substr(0, m - 1) + full.substr(first.size(), 1);
      const Built built = Build(kind, m);
      EXPECT_EQ(built.text, expected);
      EXPECT_EQ(built.length, static_cast<int32_t>(expected.size()));
      EXPECT_LE(built.length, m);
      EXPECT_TRUE(built.tailUntouched);
    }
  }
}

TEST(FormsDescriptorBuilder, MaxLenBelowOneIsRefusedBeforeAnyFetchOrWrite) {
  for (int32_t maxLen : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(maxLen);
    std::vector<char16_t> buffer(8, kCanary);
    g_fetched.clear();
    int32_t length = -1;
    EXPECT_EQ(WriteDescriptor(buffer.data(), maxLen, 0, &FakeLookup, length).code, KOVRIM_E_RANGE);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(buffer, std::vector<char16_t>(8, kCanary));
    EXPECT_TRUE(g_fetched.empty());
  }
}
