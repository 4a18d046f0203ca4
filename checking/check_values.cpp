// The order of value checking: the fields are mended aside and written back only at the end,
// so that a refused text stays as it was.
#include "checking/check_values.h"

#include "catalogue/kind_table.h"

namespace kovrim {

namespace {

// A slot the text does not have is refused when its rule comes.
Refusal ApplyRule(FieldList& fields, int slot, const SlotSpec& slotRule, WorkBuffer& work,
                  const Conversions& conversions) {
  if (slot < 0 || static_cast<size_t>(slot) >= fields.size()) return RefuseRange();
  switch (slotRule.rule) {
    case FieldRule::Notation:
      return CheckNotationField(fields, slot, slotRule.replacement, work, conversions);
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
      return CheckSeriesField(fields, work, conversions);
  }
  return kAccepted;
}

}  // namespace

Refusal CheckValuesText(char16_t* text, int32_t maxLen, int32_t kind,
                        const Conversions& conversions) {
  FieldList fields = SplitValuesText(text, maxLen);
  {
    WorkBuffer work;  // released before the text is written back, and on a refusal
    const KindSpec& table = KindSpecFor(kind);
    for (int slot = 0; slot < table.slotCount; ++slot) {
      KOVRIM_PASS_ON(ApplyRule(fields, slot, table.slots[slot], work, conversions));
    }
  }
  WriteValuesText(text, maxLen, fields);
  return kAccepted;
}

}  // namespace kovrim
