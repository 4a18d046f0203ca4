// The field rules of value checking.
#include "checking/field_rules.h"

#include <algorithm>
#include <cmath>

#include "checking/e_series.h"
#include "checking/plain_number.h"
#include "host/bounded_text.h"

namespace kovrim {

bool WorkBuffer::Load(std::u16string_view text) {
  if (text.size() + 1 > static_cast<size_t>(kCapacity)) return false;
  std::copy(text.begin(), text.end(), units_.get());
  units_[text.size()] = u'\0';
  return true;
}

std::u16string_view WorkBuffer::Text() const {
  return {units_.get(), static_cast<size_t>(BoundedLength(units_.get(), kCapacity))};
}

Refusal CheckNotationField(FieldList& fields, int slot, std::u16string_view replacement,
                           WorkBuffer& work, const Conversions& conversions) {
  std::u16string& field = Slot(fields, slot);
  // A field of 5000 characters or more (possible only with MaxLen above 5000) would not fit
  // with its null: it is treated as unreadable rather than cut or overrun.
  if (!work.Load(field)) {
    field = replacement;
    return kAccepted;
  }
  uint8_t unreadable = 0;
  if (const uint32_t fault = conversions.Rewrite(work.Data(), WorkBuffer::kCapacity, unreadable))
    return Refusal{fault};
  if (unreadable != 0) {
    field = replacement;
    return kAccepted;
  }
  field = work.Text();
  long double value = 0.0L;
  if (const uint32_t fault = conversions.ToFloat(work.Data(), value)) return Refusal{fault};
  if (!(value > 0.0L)) field = replacement;  // NaN fails the comparison too
  return kAccepted;
}

void CheckPositiveField(FieldList& fields, int slot, std::u16string_view replacement,
                        char16_t separator) {
  std::u16string& field = Slot(fields, slot);
  const auto number = ReadPlainNumber(field, separator);
  if (!number || !number->AboveZero()) field = replacement;
}

void CheckPercentField(FieldList& fields, int slot, std::u16string_view replacement,
                       char16_t separator) {
  std::u16string& field = Slot(fields, slot);
  const auto number = ReadPlainNumber(field, separator);
  if (!number || !number->AboveZero() || number->AtLeastHundred()) field = replacement;
}

void CheckFlagField(FieldList& fields, int slot, std::u16string_view replacement) {
  std::u16string& field = Slot(fields, slot);
  if (field != u"true" && field != u"false") field = replacement;
}

Refusal CheckSeriesField(FieldList& fields, int slot, int resistanceSlot,
                         std::u16string_view replacement, WorkBuffer& work,
                         const Conversions& conversions) {
  std::u16string& resistance = Slot(fields, resistanceSlot);
  long double value = 0.0L;
  const bool readFailed = conversions.ToFloat(resistance.c_str(), value) != 0;
  std::u16string& series = Slot(fields, slot);
  if (readFailed) {  // the resistance stays as the notation rule left it
    series = replacement;
    return kAccepted;
  }
  // Below 1 ohm a resistance is never snapped, and its series selection is cleared.
  if (!(value >= 1.0L)) series.clear();
  if (!series.empty() && SeriesNumberOf(series) == 0) series = replacement;
  if (series.empty()) return kAccepted;

  // An infinite resistance has no mantissa to snap; it stays as the notation rule left it,
  // and so does one whose snapped value would overflow the 80-bit range.
  if (!std::isfinite(value)) return kAccepted;
  const long double snapped = SnapToSeries(value, SeriesNumberOf(series));
  if (!std::isfinite(snapped)) return kAccepted;

  work.Load(FormatGeneral15(snapped, conversions.separator));
  uint8_t ignored = 0;  // the rewrite's result is not examined
  if (const uint32_t fault = conversions.Rewrite(work.Data(), WorkBuffer::kCapacity, ignored))
    return Refusal{fault};
  resistance = work.Text();
  return kAccepted;
}

}  // namespace kovrim
