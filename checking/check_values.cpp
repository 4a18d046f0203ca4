// The order of value checking: the fields are mended aside and written back only at the end,
// so that a refused text stays as it was.
#include "checking/check_values.h"

#include "catalogue/kind_table.h"

namespace kovrim {

namespace {

void ApplyRule(FieldList& fields, int slot, const SlotSpec& slotRule, WorkBuffer& work,
               const Conversions& conversions) {
  switch (slotRule.rule) {
    case FieldRule::Notation:
      CheckNotationField(fields, slot, slotRule.replacement, work, conversions);
      break;
    case FieldRule::Positive:
      CheckPositiveField(fields, slot, slotRule.replacement, conversions.separator);
      break;
    case FieldRule::Percent:
      CheckPercentField(fields, slot, conversions.separator);
      break;
    case FieldRule::Flag:
      CheckFlagField(fields, slot);
      break;
    case FieldRule::Series:  // runs right after the rules of slots 0 and 1
      CheckSeriesField(fields, work, conversions);
      break;
  }
}

}  // namespace

void CheckValuesText(char16_t* text, int32_t maxLen, int32_t kind, const Conversions& conversions) {
  FieldList fields = SplitValuesText(text, maxLen);
  {
    WorkBuffer work;  // released before the text is written back, and on a refusal
    const KindSpec& table = KindSpecFor(kind);
    for (int slot = 0; slot < table.slotCount; ++slot) {
      ApplyRule(fields, slot, table.slots[slot], work, conversions);
    }
  }
  WriteValuesText(text, maxLen, fields);
}

}  // namespace kovrim
