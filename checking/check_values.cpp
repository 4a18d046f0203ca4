// The order of value checking: the fields are mended aside and written back only at the end,
// so that a refused text stays as it was.
#include "checking/check_values.h"

#include "kinds/kind_table.h"

namespace kovrim {

namespace {

void ApplyRule(FieldList& fields, const KindRow& table, int slot, WorkBuffer& work,
               const Conversions& conversions) {
  const SlotRow& slotRule = table.slots[slot];
  switch (slotRule.rule) {
    case FieldRule::Notation:
      CheckNotationField(fields, slot, slotRule.replacement, work, conversions);
      break;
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
      CheckSeriesField(fields, slot, table.SlotOf(kParResistance), slotRule.replacement, work,
                       conversions);
      break;
  }
}

}  // namespace

void CheckValuesText(char16_t* text, int32_t maxLen, int32_t kind, const Conversions& conversions) {
  FieldList fields = SplitValuesText(text, maxLen);
  {
    WorkBuffer work;  // released before the text is written back, and on a refusal
    const KindRow& table = KindRowFor(kind);
    for (int slot = 0; slot < table.slotCount; ++slot) {
      ApplyRule(fields, table, slot, work, conversions);
    }
  }
  WriteValuesText(text, maxLen, fields);
}

}  // namespace kovrim
