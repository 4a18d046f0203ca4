// The order of value checking: the fields are mended aside and written back only at the end,
// so that a refused text stays as it was.
#include "checking/check_values.h"

#include "kinds/kind_table.h"

namespace kovrim {

namespace {

// A slot the text does not have is refused when its rule comes.
Refusal ApplyRule(FieldList& fields, const KindRow& table, int slot, WorkBuffer& work,
                  const Conversions& conversions) {
  if (slot < 0 || static_cast<size_t>(slot) >= fields.size()) return RefuseRange();
  const SlotRow& slotRule = table.slots[slot];
  switch (slotRule.rule) {
    case FieldRule::Notation:
      return CheckNotationField(fields, slot, slotRule.replacement, work, conversions);
    case FieldRule::Positive:
      CheckPositiveField(fields, slot, slotRule.replacement, conversions.separator);
      break;
    case FieldRule::Percent:
      CheckPercentField(fields, slot, slotRule.replacement, conversions.separator);
      break;
    case FieldRule::Flag:
      CheckFlagField(fields, slot, slotRule.replacement);
      break;
    case FieldRule::Series:  // runs after the rule of the resistance it snaps
      return CheckSeriesField(fields, slot, table.SlotOf(kParResistance), slotRule.replacement,
                              work, conversions);
  }
  return kAccepted;
}

}  // namespace

Refusal CheckValuesText(char16_t* text, int32_t maxLen, int32_t kind,
                        const Conversions& conversions) {
  FieldList fields = SplitValuesText(text, maxLen);
  {
    WorkBuffer work;  // released before the text is written back, and on a refusal
    const KindRow& table = KindRowFor(kind);
    for (int slot = 0; slot < table.slotCount; ++slot) {
      KOVRIM_PASS_ON(ApplyRule(fields, table, slot, work, conversions));
    }
  }
  WriteValuesText(text, maxLen, fields);
  return kAccepted;
}

}  // namespace kovrim
