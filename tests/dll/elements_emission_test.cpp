// The circuit elements of each kind: numbers, links, connection points, ParVal, the counter and
// slot afterwards, and the host's bytes around them.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "refhost/bad_memory.h"
#include "tests/dll/elements_rig.h"

using namespace elements_test;

namespace {

// Steps are offsets from the slot and counter set before the call. The counter goes up before an
// element takes its number, so the first numberStep is 1: from counter 7 the element gets number
// 8.
struct ExpectedElement {
  int slotStep;     // slot = s + slotStep
  int numberStep;   // ElemNumber = c + numberStep
  int16_t pointA;
  int16_t pointB;
  int linkAStep;    // LinkANumber = c + linkAStep
  int linkBStep;
  double parVal9;
};

struct KindCase {
  uint16_t kind;
  uint16_t slot;
  uint16_t counter;
  // V[0] is the kind and V[i + 1] is the value of ParText[i]. For kind 0 the third source is 4, so
  // ParVal[2] comes from ParText[3] and V[3] is left out. Since V[0] is not stored in ParVal, 0 is
  // free to mark an unused entry.
  std::vector<int> parValFrom;  // ParVal[j] := V[parValFrom[j]]; 0 stands for 0.0
  std::vector<ExpectedElement> elements;
};

// Starting slots and counters differ between kinds, so that a fixed slot or number would show.
// Kind 2 from slot 1 and counter 100 fills slots 1 to 4 with numbers 101 to 104; the first two
// elements link to 101 and 102, the last two to 103 and 104. Kind 3 starts at 65534, so its single
// number is 65535, the highest that 16 bits hold.
const std::vector<KindCase>& KindCases() {
  static const std::vector<KindCase> cases = {
      {0, 3, 7, {1, 2, 4, 5, 6, 7}, {{0, 1, 0, 1, 1, 1, 0.0}}},
      {1, 0, 0, {1, 2, 4, 5},
       {{0, 1, 1, 0, 1, 2, 0.0}, {1, 2, -1, 2, 1, 2, 1.0}}},
      {2, 1, 100, {1, 2, 4, 5},
       {{0, 1, 0, 1, 1, 2, 0.0}, {1, 2, -1, 2, 1, 2, 1.0},
        {2, 3, 3, 4, 3, 4, 0.0}, {3, 4, -1, 5, 3, 4, 1.0}}},
      {3, 2, 65534, {1, 2, 4, 5}, {{0, 1, 0, 1, 1, 1, 0.0}}},
      {4, 0, 41, {1, 2, 3}, {{0, 1, 0, 1, 1, 1, 0.0}}},
      {5, 5, 9, {1, 2, 4, 5, 6, 7, 8, 9}, {{0, 1, 0, 1, 1, 1, 0.0}}},
  };
  return cases;
}

// The value that ParText field i (entry i + 1) of the instance of `kind` carries.
double FieldValue(uint16_t kind, int entry) { return 1000.0 * (kind + 1) + entry; }

// `v` must hold the kind in entry 0 and the values behind it, whether they came from texts or from
// the caller. The rig must have had its canaries intact before the single Init call, because slots
// outside the written run are compared with them.
void ExpectElements(Rig& rig, const KindCase& c, const double* v, uint32_t index) {
  // Kinds 1 and 2 emit elements of kind 23 under one fixed code; the other kinds keep their own
  // number and take the code from the instance.
  const bool chain = c.kind == 1 || c.kind == 2;
  const uint32_t code = chain ? 780174372u : rig.compos[static_cast<int32_t>(index)].CompoCode;
  for (const ExpectedElement& x : c.elements) {
    const int32_t slot = c.slot + x.slotStep;
    const TElemRec& e = rig.elems[slot];
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " slot " + std::to_string(slot));
    EXPECT_EQ(e.ElemCode, code);
    EXPECT_EQ(e.ElemKind, chain ? 23 : c.kind);
    EXPECT_EQ(e.CompoIndex, static_cast<int32_t>(index));
    EXPECT_EQ(e.ElemReserved, 0u);
    EXPECT_EQ(e.ElemNumber, c.counter + x.numberStep);
    EXPECT_EQ(e.PinCount, 2);
    EXPECT_EQ(e.LinkACode, code);
    EXPECT_EQ(e.LinkANumber, c.counter + x.linkAStep);
    EXPECT_EQ(e.LinkAPin, 1);
    EXPECT_EQ(e.LinkBCode, code);
    EXPECT_EQ(e.LinkBNumber, c.counter + x.linkBStep);
    EXPECT_EQ(e.LinkBPin, 0);
    EXPECT_EQ(e.PointA, x.pointA);
    EXPECT_EQ(e.PointB, x.pointB);
    for (int j = 0; j < 9; ++j) {
      // Entries past the end of parValFrom must be written as 0.0, not left as canaries. ParVal[9]
      // is checked apart, since it comes from the element's place in the chain and not from V.
      const int from = j < static_cast<int>(c.parValFrom.size()) ? c.parValFrom[j] : 0;
      EXPECT_EQ(e.ParVal[j], from ? v[from] : 0.0) << "ParVal[" << j << "]";
    }
    EXPECT_EQ(e.ParVal[9], x.parVal9);
    rig.ExpectHostBytesKept(slot);
  }
  const int32_t lastSlot = c.slot + static_cast<int32_t>(c.elements.size()) - 1;
  for (int32_t s = 0; s < rig.elems.Count(); ++s)
    if (s < c.slot || s > lastSlot) {
      EXPECT_TRUE(rig.SlotUntouched(s)) << "slot " << s;
    }
  // The counter is the last number used, so the next call continues with the one after it.
  EXPECT_EQ(rig.counter, c.counter + c.elements.size());
  EXPECT_EQ(rig.slot, lastSlot);  // the slot of the last element, not the next free one
}

}  // namespace

// The instance under test is the second of two. Its CompoCode differs from the first one's, so
// reading the wrong instance fails on the code as well as on the values.
TEST(ElementsEmission, EachKindFromItsDecodedTexts) {
  for (const KindCase& c : KindCases()) {
    Rig rig(2, 10);
    const uint32_t index = 1;
    TCompoRec& instance = rig.compos[1];
    instance.Kind = c.kind;
    double v[21] = {static_cast<double>(c.kind)};
    for (int i = 0; i < 20; ++i) {
      // Each field gets a different whole number, such as 3004 for entry 4 of kind 2, so a ParVal
      // taken from the wrong field cannot match by chance.
      v[i + 1] = FieldValue(c.kind, i + 1);
      Rig::SetAsciiField(instance.ParText[i], std::to_string(static_cast<int>(v[i + 1])));
    }
    rig.slot = c.slot;
    rig.counter = c.counter;
    ASSERT_EQ(rig.Init(index), 1);
    ExpectElements(rig, c, v, index);
  }
}

// The array ends right after the highest entry that the kind uses: 4 entries for kind 4, 10 for
// kind 5. One entry less is refused, as the refusal tests show.
TEST(ElementsEmission, EachKindFromCallerValuesOfExactlyTheLeastLength) {
  for (const KindCase& c : KindCases()) {
    Rig rig(1, 10);
    const int highest = *std::max_element(c.parValFrom.begin(), c.parValFrom.end());
    HostArrayOf<double> values(highest + 1);
    double v[21] = {};
    // Entry 0 is the kind and the rest are negative, some with a half: for kind 4, entry 1 is -4.5
    // and entry 2 is -5.0. These are exact as doubles, so they can be compared for equality.
    for (int i = 0; i <= highest; ++i) values[i] = v[i] = i ? -0.5 * i - c.kind : c.kind;
    rig.compos[0].Kind = 3;  // another kind: the caller's entry 0 decides
    rig.slot = c.slot;
    rig.counter = c.counter;
    ASSERT_EQ(rig.Init(0, values.First(), 1), 1);
    ExpectElements(rig, c, v, 0);
  }
}

// The kind is matched as a double: 2.5 must not be cut to 2, and 1e300 fits no integer type. Bytes
// from 72 on are cleared while the ones before keep their canary, and the number is used up
// although no element carries it.
TEST(ElementsEmission, CallerKindThatIsNoKindZeroesOneSlotAndCountsOneNumber) {
  for (double kind : {6.0, 2.5, -1.0, 1e300}) {
    Rig rig(1, 4);
    HostArrayOf<double> values;
    FillValues(values, {kind});
    rig.slot = 2;
    rig.counter = 30;
    ASSERT_EQ(rig.Init(0, values.First(), 1), 1) << kind;
    for (size_t b = 0; b < sizeof(TElemRec); ++b) {
      if (b >= 72) {
        EXPECT_EQ(rig.ElemBytes(2)[b], 0) << kind << " byte " << b;
      } else {
        EXPECT_TRUE(rig.Untouched(2, b)) << kind << " byte " << b;
      }
    }
    for (int32_t s : {0, 1, 3}) EXPECT_TRUE(rig.SlotUntouched(s));
    EXPECT_EQ(rig.counter, 31);
    EXPECT_EQ(rig.slot, 2);
  }
}

// The texts would give kind 0 with 7000 in ParVal[0], so kind 4 and 11.0 can only come from the
// caller's array.
TEST(ElementsEmission, CallerValuesAreUsedUnreadTextsAndUnchanged) {
  Rig rig(1, 4);
  rig.compos[0].Kind = 0;
  for (auto& field : rig.compos[0].ParText) SetField(field, u"7k");
  HostArrayOf<double> values;
  FillValues(values, {4.0, 11.0, 12.0, 13.0});
  const std::vector<uint8_t> before = values.Bytes();
  ASSERT_EQ(rig.Init(0, values.First(), 0x01FFFF01u), 1);  // only the low byte counts
  EXPECT_EQ(rig.elems[0].ElemKind, 4);
  EXPECT_EQ(rig.elems[0].ParVal[0], 11.0);
  EXPECT_EQ(rig.elems[0].ParVal[1], 12.0);
  EXPECT_EQ(rig.elems[0].ParVal[2], 13.0);
  EXPECT_EQ(values.Bytes(), before);  // reference count and entries as they were
}

TEST(ElementsEmission, ValuesGivenWithoutItsLowByteDecodesTheTexts) {
  Rig rig(1, 4);
  rig.compos[0].Kind = 0;
  SetField(rig.compos[0].ParText[0], u"2k2");
  HostArrayOf<double> values;
  FillValues(values, {4.0, 11.0, 12.0, 13.0});
  const std::vector<uint8_t> before = values.Bytes();
  // 0x100 is not zero as a whole, but its low byte is. The result must therefore be the instance's
  // kind 0 and 2200, not kind 4 and 11.0 from the array.
  ASSERT_EQ(rig.Init(0, values.First(), 0x100u), 1);
  EXPECT_EQ(rig.elems[0].ElemKind, 0);
  EXPECT_EQ(rig.elems[0].ParVal[0], 2200.0);
  EXPECT_EQ(values.Bytes(), before);
}

namespace {

// A constant dynamic array as a Pascal compiler emits a typed constant: reference count -1,
// the count, the entries, all in read-only memory.
class ConstantValues {
 public:
  // The 8-byte header sits at offset 8, directly before the entries at offset 16, which keeps them
  // aligned for doubles. One page has room for 510 entries, and the constructor does not check the
  // number.
  explicit ConstantValues(std::initializer_list<double> entries) {
    page_ = static_cast<char*>(VirtualAlloc(nullptr, 0x1000, MEM_COMMIT, PAGE_READWRITE));
    const int32_t header[2] = {-1, static_cast<int32_t>(entries.size())};
    std::memcpy(page_ + 8, header, sizeof header);
    std::copy(entries.begin(), entries.end(), First());
    DWORD old = 0;
    // Protection comes after the filling. From here on a write to the page faults, including a
    // change of the reference count.
    VirtualProtect(page_, 0x1000, PAGE_READONLY, &old);
  }
  ~ConstantValues() { VirtualFree(page_, 0, MEM_RELEASE); }
  // A copy would release the same page a second time.
  ConstantValues(const ConstantValues&) = delete;
  ConstantValues& operator=(const ConstantValues&) = delete;

  double* First() const { return reinterpret_cast<double*>(page_ + 16); }
  std::vector<uint8_t> Bytes() const { return {page_, page_ + 0x1000}; }

 private:
  char* page_;
};

}  // namespace

// Six entries are exactly what kind 3 needs, so the first call must succeed without touching the
// reference count of -1.
TEST(ElementsEmission, ConstantCallerValuesInReadOnlyMemoryAreReadAndLeftAlone) {
  Rig rig(1, 4);
  rig.compos[0].Kind = 0;
  const ConstantValues values{3.0, 2200.0, 0.5, 0.0, 3977.0, 10.0};  // a thermistor
  const std::vector<uint8_t> before = values.Bytes();
  uint32_t refusal = 0;
  ASSERT_EQ(rig.Init(0, values.First(), 1, &refusal), 1);
  EXPECT_EQ(refusal, 0u);
  EXPECT_EQ(rig.elems[0].ElemKind, 3);
  EXPECT_EQ(rig.elems[0].ParVal[0], 2200.0);
  EXPECT_EQ(rig.elems[0].ParVal[1], 0.5);
  EXPECT_EQ(values.Bytes(), before);
  // A constant array too short for its kind is refused like any other, and still left alone.
  const ConstantValues tooShort{0.0, 2200.0};
  // Kind 0 needs 8 entries and gets 2. The refusal path must not try to count the array down or
  // release it either.
  rig.Init(0, tooShort.First(), 1, &refusal);
  EXPECT_EQ(refusal, KOVRIM_E_RANGE);
  EXPECT_TRUE(rig.plugin.LockIsFree());
}

// Without ValuesGiven the argument is not read at all: any value decodes the texts.
TEST(ElementsEmission, ValuesNotGivenAreNeverReadWhateverTheArgumentHolds) {
  // None of these can be read as an array: 0x13 lies in the low addresses that Windows keeps
  // unmapped, and the last one is 4 bytes below the top of the address space.
  double* const garbage[] = {static_cast<double*>(UnmappedAddress()),
                             reinterpret_cast<double*>(uintptr_t{0x13}),
                             reinterpret_cast<double*>(~uintptr_t{0} - 3)};
  for (double* values : garbage) {
    for (uint32_t valuesGiven : {0u, 0x100u}) {
      Rig rig(1, 4);
      rig.compos[0].Kind = 0;
      SetField(rig.compos[0].ParText[0], u"2k2");
      uint32_t refusal = 0;
      EXPECT_EQ(rig.Init(0, values, valuesGiven, &refusal), 1) << values;
      EXPECT_EQ(refusal, 0u) << values;
      EXPECT_EQ(rig.elems[0].ParVal[0], 2200.0) << values;
    }
  }
}
