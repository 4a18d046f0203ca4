// The order of value checking: the fields are mended aside and written back only at the end,
// so that a refused text stays as it was.
#include "checking/check_values.h"

#include <memory>

#include "kinds/kind_table.h"

namespace kovrim {

namespace {

// A slot the text does not have is refused when its rule comes.
Refusal ApplyRule(ValuesFields& fields, const KindRow& table, int slot, CheckingBuffers& buffers,
                  const Conversions& conversions) {
  if (slot >= fields.count) return RefuseRange();
  const SlotRow& slotRule = table.slots[slot];
  std::u16string_view& field = fields.slots[slot];
  switch (slotRule.rule) {
    case FieldRule::Notation:
      return CheckNotationField(field, slotRule.replacement, buffers.ForSlot(slot), conversions);
    case FieldRule::Positive:
      CheckPositiveField(field, slotRule.replacement, conversions.separator);
      break;
    case FieldRule::Percent:
      CheckPercentField(field, slotRule.replacement, conversions.separator);
      break;
    case FieldRule::Flag:
      CheckFlagField(field, slotRule.replacement);
      break;
    case FieldRule::Series: {  // runs after the rule of the resistance it snaps
      const int resistanceSlot = table.SlotOf(kParResistance);
      return CheckSeriesField(field, fields.slots[resistanceSlot], buffers.ForSlot(resistanceSlot),
                              slotRule.replacement, buffers.ForSnapping(), conversions);
    }
  }
  return kAccepted;
}

}  // namespace

Refusal CheckValuesText(char16_t* text, int32_t maxLen, int32_t kind,
                        const Conversions& conversions, CheckingBuffers& buffers) {
  const KindRow& table = KindRowFor(kind);
  ValuesFields fields = SplitValuesText(text, maxLen, table.slotCount);
  for (int slot = 0; slot < table.slotCount; ++slot)
    KOVRIM_PASS_ON(ApplyRule(fields, table, slot, buffers, conversions));
  WriteValuesText(text, maxLen, fields);
  return kAccepted;
}

Refusal CheckValuesText(char16_t* text, int32_t maxLen, int32_t kind,
                        const Conversions& conversions) {
  const std::unique_ptr<CheckingBuffers> buffers(new CheckingBuffers);
  return CheckValuesText(text, maxLen, kind, conversions, *buffers);
}

}  // namespace kovrim
