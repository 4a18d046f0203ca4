// InitParCompo's errors and refusals: what reaches the host window, what stays written, the
// caller's array of values and the lock.
#include "tests/dll/elements_rig.h"

using namespace elements_test;

namespace {

constexpr char16_t kErrorFive[] = u"0101;Kovrim.dll; StrKyvToFloat=nil, error = 5";
constexpr char16_t kErrorSix[] = u"0101;Kovrim.dll; Assign TVal, error = 6";

// `slot` and `counter` are the values set before the call. Use it only where the refusal comes
// before the counter's first step; later refusals leave the counter advanced.
void ExpectNothingWritten(Rig& rig, uint16_t slot, uint16_t counter) {
  EXPECT_EQ(rig.slot, slot);
  EXPECT_EQ(rig.counter, counter);
  for (int32_t s = 0; s < rig.elems.Count(); ++s) EXPECT_TRUE(rig.SlotUntouched(s)) << "slot " << s;
}

}  // namespace

TEST(ElementsRefusal, MissingConversionIsErrorFiveWhateverValuesGivenSays) {
  for (uint32_t valuesGiven : {0u, 1u}) {
    Rig rig(1, 4, /*withConversions=*/false);
    // Drops whatever arrived while the rig was built, so that the reports compared below come from
    // Init alone.
    rig.window.Clear();
    rig.compos[0].Kind = 0;
    HostArrayOf<double> values;
    // Eight entries satisfy kind 0, so the array itself gives no cause for an error. Error 5 must
    // come even with valuesGiven 1, where no text would need converting.
    FillValues(values, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0});
    const std::vector<uint8_t> valuesBefore = values.Bytes();
    const std::vector<uint8_t> instanceBefore = rig.compos.Bytes();
    rig.slot = 1;
    rig.counter = 5;
    // Init gets no refusal pointer here, so it also checks that the call returned normally: errors
    // 5 and 6 give result 0 and a report, not a refusal.
    EXPECT_EQ(rig.Init(0, values.First(), valuesGiven), 0);
    EXPECT_EQ(rig.window.Reports(), std::vector<std::u16string>{kErrorFive});
    ExpectNothingWritten(rig, 1, 5);
    EXPECT_EQ(values.Bytes(), valuesBefore);
    EXPECT_EQ(rig.compos.Bytes(), instanceBefore);
    EXPECT_TRUE(rig.plugin.LockIsFree());
  }
}

TEST(ElementsRefusal, EmptyCallerArrayIsErrorSix) {
  Rig rig(1, 4);
  rig.window.Clear();
  rig.slot = 2;
  rig.counter = 9;
  // An empty dynamic array is a null pointer in Pascal, so null together with ValuesGiven means an
  // array without entries.
  EXPECT_EQ(rig.Init(0, nullptr, 1), 0);
  EXPECT_EQ(rig.window.Reports(), std::vector<std::u16string>{kErrorSix});
  ExpectNothingWritten(rig, 2, 9);
  EXPECT_TRUE(rig.plugin.LockIsFree());
}

// The least length is the highest entry used plus one: kind 0 reads up to V[7] and needs 8. Kind 6
// matches no kind, so only entry 0 is read and 1 is enough. Each length is tried one short and
// exact.
TEST(ElementsRefusal, CallerArrayShorterThanTheKindNeedsIsRefused) {
  const struct {
    double kind;
    int32_t leastEntries;
  } cases[] = {{0, 8}, {1, 6}, {2, 6}, {3, 6}, {4, 4}, {5, 10}, {6, 1}};
  for (const auto& c : cases) {
    for (int32_t entries : {c.leastEntries - 1, c.leastEntries}) {
      if (entries == 0) continue;  // no entries at all is the empty array of error 6
      Rig rig(1, 6);
      HostArrayOf<double> values(entries);
      values[0] = c.kind;
      for (int32_t i = 1; i < entries; ++i) values[i] = 10.0 * i;
      const std::vector<uint8_t> before = values.Bytes();
      rig.slot = 1;
      rig.counter = 20;
      uint32_t refusal = 0;
      const uint8_t result = rig.Init(0, values.First(), 1, &refusal);
      SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + std::to_string(entries) + " entries");
      if (entries < c.leastEntries) {
        EXPECT_EQ(refusal, KOVRIM_E_RANGE);
        EXPECT_EQ(rig.counter, 21);  // the element being written had its counter step
        EXPECT_EQ(rig.slot, 1);      // written only at the end
      } else {
        EXPECT_EQ(refusal, 0u);
        EXPECT_EQ(result, 1);
      }
      EXPECT_EQ(values.Bytes(), before);  // reference count and entries as they were
      EXPECT_TRUE(rig.SlotUntouched(0));
      EXPECT_TRUE(rig.plugin.LockIsFree());
    }
  }
}

// From counter 50 the elements 51, 52 and 53 go to slots 0 to 2. The slot is checked before the
// counter moves, so the counter stops at 53, and the slot variable keeps 0 because it is stored
// only after the last element.
TEST(ElementsRefusal, SlotPastTheElementArrayKeepsTheEarlierElementsComplete) {
  Rig rig(1, 3);
  rig.compos[0].Kind = 2;  // four elements, only slots 0 to 2 exist
  SetField(rig.compos[0].ParText[0], u"10k");
  rig.slot = 0;
  rig.counter = 50;
  uint32_t refusal = 0;
  rig.Init(0, nullptr, 0, &refusal);
  EXPECT_EQ(refusal, KOVRIM_E_RANGE);
  EXPECT_EQ(rig.counter, 53);  // not advanced for the missing fourth slot
  EXPECT_EQ(rig.slot, 0);
  for (int32_t s = 0; s < 3; ++s) {
    EXPECT_EQ(rig.elems[s].ElemNumber, 51 + s);
    EXPECT_EQ(rig.elems[s].ElemKind, 23);
    EXPECT_EQ(rig.elems[s].ParVal[0], 10000.0);
    rig.ExpectHostBytesKept(s);
  }
  EXPECT_EQ(rig.elems[2].PointA, 3);
  // The third element already links to number 54, which was never emitted: links are computed from
  // the counter, not from finished elements.
  EXPECT_EQ(rig.elems[2].LinkBNumber, 54);
  EXPECT_TRUE(rig.plugin.LockIsFree());
}

// Slot 4 is the first past four slots, and index 0x10001 counts as 1, just past the only instance.
// When texts are decoded, the instance is needed before the first number is taken, so a bad index
// leaves the counter at 3.
TEST(ElementsRefusal, FirstSlotOrIndexOutsideItsArrayWritesNothing) {
  const struct {
    uint16_t slot;
    uint32_t index;
    int32_t slots;
  } cases[] = {{4, 0, 4}, {0xFFFF, 0, 4}, {0, 1, 4}, {0, 0x10000 + 1, 4},  // Index counts only its low 16 bits
               {0, 0, 0}};                                                 // an empty element array
  for (const auto& c : cases) {
    Rig rig(1, c.slots);
    rig.compos[0].Kind = 0;
    rig.slot = c.slot;
    rig.counter = 3;
    uint32_t refusal = 0;
    rig.Init(c.index, nullptr, 0, &refusal);
    EXPECT_EQ(refusal, KOVRIM_E_RANGE) << c.slot << " " << c.index;
    ExpectNothingWritten(rig, c.slot, 3);
    EXPECT_TRUE(rig.plugin.LockIsFree());
  }
  // With index 0x10000 only the low 16 bits count: instance 0 exists.
  Rig rig(1, 4);
  ASSERT_EQ(rig.Init(0x10000), 1);
  EXPECT_EQ(rig.elems[0].CompoIndex, 0);
}

// With caller values the instance is needed only for its CompoCode. Kinds 1 and 2 use a fixed code
// and kind 6 writes none, so index 5 passes there with a single instance. The other kinds are
// refused after the counter's step, hence counter 1 and not 0.
TEST(ElementsRefusal, IndexPastTheInstancesWithCallerValuesMattersOnlyWhereCompoCodeIsRead) {
  const struct {
    double kind;
    bool refused;
    uint16_t counterAfter;
  } cases[] = {{0, true, 1}, {3, true, 1}, {4, true, 1}, {5, true, 1},
               {1, false, 2}, {2, false, 4}, {6, false, 1}};
  for (const auto& c : cases) {
    Rig rig(1, 6);
    // Ten entries are enough for the longest kind, 5, so a refusal here can only come from the
    // index.
    HostArrayOf<double> values(10);
    values[0] = c.kind;
    const std::vector<uint8_t> before = values.Bytes();
    uint32_t refusal = 0;
    const uint8_t result = rig.Init(5, values.First(), 1, &refusal);
    EXPECT_EQ(refusal, c.refused ? KOVRIM_E_RANGE : 0u) << c.kind;
    if (!c.refused) {
      EXPECT_EQ(result, 1) << c.kind;
    }
    EXPECT_EQ(rig.counter, c.counterAfter) << c.kind;
    // Slot and counter both start at 0, so after success the slot is one behind: kind 2 ends with
    // counter 4 and slot 3.
    EXPECT_EQ(rig.slot, c.refused ? 0 : c.counterAfter - 1) << c.kind;
    EXPECT_EQ(values.Bytes(), before);
    EXPECT_TRUE(rig.plugin.LockIsFree());
  }
}

// Numbers are 16 bits wide and must not wrap to 0. At 0xFFFF the first step is already refused,
// before anything is written.
TEST(ElementsRefusal, CounterAtItsLimitIsRefusedAsOverflow) {
  Rig rig(1, 4);
  rig.compos[0].Kind = 0;
  rig.slot = 1;
  rig.counter = 0xFFFF;
  uint32_t refusal = 0;
  rig.Init(0, nullptr, 0, &refusal);
  EXPECT_EQ(refusal, KOVRIM_E_OVERFLOW);
  ExpectNothingWritten(rig, 1, 0xFFFF);
  EXPECT_TRUE(rig.plugin.LockIsFree());

  // The same rig serves again, since the refused call changed nothing in it.
  rig.counter = 0xFFFE;  // the last number that fits
  ASSERT_EQ(rig.Init(0), 1);
  EXPECT_EQ(rig.elems[1].ElemNumber, 0xFFFF);
  EXPECT_EQ(rig.counter, 0xFFFF);

  // A potentiometer from 65533: numbers 65534 and 65535 fit, the third element's would pass.
  Rig chain(1, 4);
  chain.compos[0].Kind = 2;
  chain.counter = 65533;
  refusal = 0;
  chain.Init(0, nullptr, 0, &refusal);
  EXPECT_EQ(refusal, KOVRIM_E_OVERFLOW);
  EXPECT_EQ(chain.counter, 65535);
  // Two elements are complete, yet the slot variable still holds its starting value.
  EXPECT_EQ(chain.slot, 0);
  EXPECT_EQ(chain.elems[1].ElemNumber, 65535);
  EXPECT_TRUE(chain.SlotUntouched(3));
  EXPECT_TRUE(chain.plugin.LockIsFree());
}

TEST(ElementsRefusal, SlotThatWouldPassItsLimitIsRefusedAsOverflow) {
  // Slot 0x10000 exists in this array, so the second element of kind 1 fails because the slot
  // number does not fit 16 bits, not because of the array's bounds. That is why the code is
  // overflow and not range.
  Rig rig(1, 0x10001);  // an element array longer than any 16-bit slot
  rig.compos[0].Kind = 1;
  rig.slot = 0xFFFF;
  rig.counter = 0;
  uint32_t refusal = 0;
  rig.Init(0, nullptr, 0, &refusal);
  EXPECT_EQ(refusal, KOVRIM_E_OVERFLOW);
  EXPECT_EQ(rig.slot, 0xFFFF);
  // The second element is refused before it takes a number.
  EXPECT_EQ(rig.counter, 1);
  EXPECT_EQ(rig.elems[0xFFFF].ElemNumber, 1);  // the first element is complete
  EXPECT_TRUE(rig.SlotUntouched(0x10000));
  EXPECT_TRUE(rig.plugin.LockIsFree());
}

