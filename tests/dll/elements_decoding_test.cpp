// Decoding of the ParText fields through the host's math library, seen in the elements.
#include <cmath>
#include <limits>

#include "tests/dll/elements_rig.h"

using namespace elements_test;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// ParVal[0] of a standard resistor whose resistance field holds `text`.
double DecodedResistance(const char16_t* text) {
  Rig rig;
  rig.compos[0].Kind = 0;
  SetField(rig.compos[0].ParText[0], text);
  EXPECT_EQ(rig.Init(0), 1);
  return rig.elems[0].ParVal[0];
}

}  // namespace

TEST(ElementsDecoding, TextsBecomeDoublesAndTextsWithoutValueZero) {
  const struct {
    const char16_t* text;
    double expected;
  } cases[] = {
      {u"1k", 1000.0},
      {u"4k7", 4700.0},
      {u"1.5", 1.5},
      {u"123456789012345", 123456789012345.0},
      {u"abc", 0.0},     // no value: NaN, stored as 0
      {u"", 0.0},
      {u"E24", 0.0},
      {u"1e5000", kInf}, // infinite already as an extended value
      {u"1e400", kInf},  // finite as extended, infinite once rounded to double
      {u"-1e400", -kInf},
      {u"1e-400", 0.0},  // below the doubles: rounds to zero
  };
  for (const auto& c : cases) {
    const double got = DecodedResistance(c.text);
    EXPECT_EQ(got, c.expected) << std::u16string(c.text).size() << " units";
    EXPECT_FALSE(std::isnan(got));
  }
}

TEST(ElementsDecoding, ExtendedResultIsRoundedToDouble) {
  // 2^53 + 1 is exact as an extended value and halfway between two doubles: to even gives 2^53.
  const long double exact = 9007199254740993.0L;
  const double expected = static_cast<double>(exact);
  ASSERT_EQ(expected, 9007199254740992.0);
  Rig rig;
  rig.compos[0].Kind = 4;  // the varistor carries field 2 as ParVal[2]
  SetField(rig.compos[0].ParText[2], u"900719925474099");
  SetField(rig.compos[0].ParText[0], u"9007199254740993");  // 16 characters, no null
  SetField(rig.compos[0].ParText[1], u"7");
  ASSERT_EQ(rig.Init(0), 1);
  // The full field and nothing of the next one ("90071992547409937" would be 9e16).
  EXPECT_EQ(rig.elems[0].ParVal[0], expected);
  EXPECT_EQ(rig.elems[0].ParVal[1], 7.0);
  EXPECT_EQ(rig.elems[0].ParVal[2], 900719925474099.0);
}

TEST(ElementsDecoding, FlagTextsGoThroughTheLibraryLikeAnyOther) {
  const struct {
    uint16_t kind;
    int field;
    int parVal;
    const char16_t* text;
    double expected;
  } cases[] = {
      {5, 8, 7, u"true", 1.0},  {5, 8, 7, u"false", 0.0}, {5, 8, 7, u"TRUE", 0.0},
      {1, 4, 3, u"true", 1.0},  {2, 4, 3, u"false", 0.0}, {2, 4, 3, u"1", 1.0},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.compos[0].Kind = c.kind;
    SetField(rig.compos[0].ParText[c.field], c.text);
    ASSERT_EQ(rig.Init(0), 1);
    EXPECT_EQ(rig.elems[0].ParVal[c.parVal], c.expected) << "kind " << c.kind << " field " << c.field;
  }
}

TEST(ElementsDecoding, FullLastFieldOfTheLastInstanceIsReadOnlyWithinTheField) {
  // The instance sits so that its last ParText field ends at a page boundary, and the rest of
  // the record lies on a page that cannot be read.
  constexpr size_t kPage = 4096;
  auto* block = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, 4 * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(block, nullptr);
  const size_t fieldsEnd = offsetof(TCompoRec, ParText) + sizeof(TCompoRec::ParText);
  uint8_t* guard = block + 2 * kPage;
  auto* instance = reinterpret_cast<TCompoRec*>(guard - fieldsEnd);
  const TKovArrayHeader header{1, 1};
  std::memcpy(reinterpret_cast<uint8_t*>(instance) - 8, &header, sizeof header);
  std::memset(instance, 0, fieldsEnd);
  instance->CompoCode = 77;
  instance->Kind = 0;
  SetField(instance->ParText[0], u"1k");
  for (int j = 0; j < 16; ++j) instance->ParText[19][j] = u'9';  // no null
  DWORD old = 0;
  ASSERT_TRUE(VirtualProtect(guard, 2 * kPage, PAGE_NOACCESS, &old));

  Rig rig;
  TCompoRec* variable = instance;
  uint8_t result = 0;
  auto init = rig.plugin.Api().InitParCompo;
  const uint32_t code = Refused([&] {
    result = init(0, 0, &rig.slot, &variable, rig.elems.Variable(), 0, &rig.counter, 0, 9, nullptr, 0);
  });
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(rig.elems[0].ParVal[0], 1000.0);
  EXPECT_EQ(rig.elems[0].ElemCode, 77u);
  EXPECT_TRUE(rig.plugin.LockIsFree());
  VirtualFree(block, 0, MEM_RELEASE);
}
