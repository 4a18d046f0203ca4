// MakeCompo, ChangeCompo and NumChgCompo: a new instance's symbol and name prefix, name resets.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "refhost/host_window.h"
#include "refhost/plugin.h"
#include "refhost/seh.h"

using namespace refhost;

namespace {

// Runs the three instance calls on an array of three canary-filled records and checks every byte
// of the array afterwards. Each byte test takes a copy of the array before the call, patches in
// only what the call may write, and compares the whole array with it, so a stray write to another
// field or a neighbour fails. The copy must therefore be taken before the call. The stored
// language cannot be read directly, so it is observed through the caption of a visual control.
constexpr uint8_t kCanary = 0xA5;
constexpr int32_t kInstances = 3;

struct Point { int16_t x, y; };
struct Symbol {
  uint16_t width, height;
  std::vector<Point> points;
};

// The symbols of the six kinds, as the host's drawing of them needs.
const Symbol kSymbols[] = {
    {16, 16, {{8, 0}, {8, 15}}},
    {29, 29, {{15, 0}, {8, 28}, {21, 28}}},
    {16, 32, {{0, 13}, {0, 22}, {0, 31}, {15, 13}, {15, 22}, {15, 31}}},
    {16, 16, {{8, 0}, {8, 15}}},
    {16, 16, {{8, 0}, {8, 15}}},
    {16, 16, {{8, 0}, {8, 15}}},
};

// A component array of canary bytes whose instances hold a kind and a ten-letter name.
struct Instances {
  HostArrayOf<TCompoRec> array{kInstances, kCanary};
  explicit Instances(uint16_t kind) {
    for (int32_t i = 0; i < kInstances; ++i) {
      array[i].Kind = kind;
      // The letters A to J fill all ten units without a null, so a reset that wrote only "Res" and
      // one null would leave letters behind and fail.
      for (int n = 0; n < 10; ++n) array[i].Name[n] = static_cast<KovUtf16>(u'A' + n);
    }
  }
  std::vector<uint8_t> Bytes() const { return array.Bytes(); }
};

// Offset of instance i's byte `offset` within the array's bytes.
size_t At(int32_t instance, size_t offset) {
  // The array's bytes start with its header, so byte 6 of instance 1 lies at header size + one
  // record + 6.
  return sizeof(TKovArrayHeader) + sizeof(TCompoRec) * instance + offset;
}

void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) { std::memcpy(&bytes[at], &value, 2); }

// What a name reset leaves: "Res" and seven nulls over the whole 20-byte field.
void ExpectNameReset(std::vector<uint8_t>& bytes, int32_t instance) {
  const char16_t name[10] = {u'R', u'e', u's'};
  std::memcpy(&bytes[At(instance, 6)], name, sizeof name);
}

// Points are 12-byte entries from offset 52: the third point of kind 1 has x at 76, y at 78 and
// its flag byte at 87. Bytes 40 to 49 are left as canaries on purpose.
void ExpectSymbol(std::vector<uint8_t>& bytes, int32_t instance, const Symbol& symbol) {
  Put16(bytes, At(instance, 36), symbol.width);
  Put16(bytes, At(instance, 38), symbol.height);
  Put16(bytes, At(instance, 50), static_cast<uint16_t>(symbol.points.size()));
  for (size_t k = 0; k < symbol.points.size(); ++k) {
    const size_t entry = 52 + 12 * k;
    Put16(bytes, At(instance, entry), static_cast<uint16_t>(symbol.points[k].x));
    Put16(bytes, At(instance, entry + 2), static_cast<uint16_t>(symbol.points[k].y));
    bytes[At(instance, entry + 11)] = 0;  // entry bytes 4 to 10 are the host's
  }
}

// The caption of the visual control shows the language last stored: "％" for 4 and 17.
std::u16string CaptionNow(const Plugin& plugin) {
  HostArrayOf<TCompoRec> one(1);
  one[0].Kind = rkVariable;
  SetField(one[0].ParText[3], u"50");
  // The zeroed record gives an empty caption if the call writes nothing. The plugin must be bound
  // with its conversions, or no caption comes.
  TVisualRec visual{};
  plugin.Api().TypeCompoVisual(one[0], &visual, 0);
  return std::u16string(visual.VisCaption);
}

}  // namespace

TEST(FormsInstance, MakeCompoWritesSymbolAndNamePrefixOnly) {
  Plugin plugin;
  for (uint16_t kind : {0, 1, 2, 3, 4, 5, 6, 9}) {
    SCOPED_TRACE(kind);
    Instances instances(kind);
    std::vector<uint8_t> expected = instances.Bytes();
    // Kinds 6 and 9 have no symbol, yet their name is still reset and the result is still 1. The
    // test also keeps the index inside the six-entry table.
    if (kind <= 5) ExpectSymbol(expected, 1, kSymbols[kind]);
    ExpectNameReset(expected, 1);
    // Only the low 16 bits of Index count.
    const uint8_t result =
        plugin.Api().MakeCompo(0xDEAD, 0x70000001, instances.array.Variable(), 1, 2, 3, 9);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(instances.Bytes(), expected);
  }
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(FormsInstance, ChangeAndNumChgResetTheNameOnly) {
  Plugin plugin;
  Instances instances(rkPotentiometer);
  std::vector<uint8_t> expected = instances.Bytes();
  ExpectNameReset(expected, 2);
  EXPECT_EQ(plugin.Api().ChangeCompo(0, 2, 0, instances.array.Variable(), 0, 0, 9), 0);
  EXPECT_EQ(instances.Bytes(), expected);

  ExpectNameReset(expected, 0);
  // The low 16 bits of 0x00010000 are 0, so instance 0 is reset. Instance 2 keeps its earlier
  // reset in the expected bytes.
  EXPECT_EQ(plugin.Api().NumChgCompo(0, 0x00010000, 0, instances.array.Variable(), 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(instances.Bytes(), expected);
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(FormsInstance, LanguageStoredByMakeAndChangeButNotByNumChg) {
  Plugin plugin;
  HostWindow window;
  plugin.Bind(window.Handle(), 9);
  Instances instances(rkStandard);
  TCompoRec** compos = instances.array.Variable();

  plugin.Api().MakeCompo(0, 0, compos, 0, 0, 0, 0x00050011);  // low half: Japanese
  EXPECT_EQ(CaptionNow(plugin), u"％");
  plugin.Api().ChangeCompo(0, 0, 0, compos, 0, 0, 9);
  EXPECT_EQ(CaptionNow(plugin), u"%");
  plugin.Api().ChangeCompo(0, 0, 0, compos, 0, 0, 4);
  // Language 4 is stored at this point, so storing any of these nines would turn the caption back
  // to "%".
  plugin.Api().NumChgCompo(0, 0, 0, compos, 0, 0, 9, 9, 9);
  EXPECT_EQ(CaptionNow(plugin), u"％");
  EXPECT_TRUE(window.Reports().empty());
}

TEST(FormsInstance, IndexPastTheArrayOrAnEmptyArrayIsRefusedWithNothingWritten) {
  Plugin plugin;
  Instances instances(rkVariable);
  const std::vector<uint8_t> before = instances.Bytes();
  HostArrayOf<TCompoRec> empty;
  TCompoRec* const nullVariable = nullptr;
  struct Case {
    TCompoRec** compos;
    uint32_t index;
  };
  // Valid indexes are 0 to 2, so 3 is the first one past the end. 0xFFFF would be -1 as a signed
  // 16-bit number and pass a signed upper-bound check.
  const Case cases[] = {
      {instances.array.Variable(), kInstances},
      {instances.array.Variable(), 0xFFFF},
      {empty.Variable(), 0},
      {const_cast<TCompoRec**>(&nullVariable), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Refused([&] { plugin.Api().MakeCompo(0, c.index, c.compos, 0, 0, 0, 9); }), KOVRIM_E_RANGE);
    EXPECT_EQ(Refused([&] { plugin.Api().ChangeCompo(0, c.index, 0, c.compos, 0, 0, 9); }), KOVRIM_E_RANGE);
    EXPECT_EQ(Refused([&] { plugin.Api().NumChgCompo(0, c.index, 0, c.compos, 0, 0, 0, 0, 0); }),
              KOVRIM_E_RANGE);
    EXPECT_EQ(instances.Bytes(), before);
    // A refusal leaves the call through an exception, so the lock has to be released on that path
    // too.
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

