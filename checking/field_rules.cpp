// The field rules of value checking.
#include "checking/field_rules.h"

#include <algorithm>
#include <cmath>

#include "checking/e_series.h"
#include "checking/plain_number.h"
#include "host/bounded_text.h"

namespace kovrim {

bool WorkBuffer::Load(std::u16string_view text) const {
  if (text.size() + 1 > static_cast<size_t>(kCapacity)) return false;
  std::copy(text.begin(), text.end(), units_);
  units_[text.size()] = u'\0';
  return true;
}

std::u16string_view WorkBuffer::Text() const {
  return {units_, static_cast<size_t>(BoundedLength(units_, kCapacity))};
}

Refusal CheckNotationField(std::u16string_view& field, std::u16string_view replacement,
                           WorkBuffer work, const Conversions& conversions) {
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

void CheckPositiveField(std::u16string_view& field, std::u16string_view replacement,
                        char16_t separator) {
  const auto number = ReadPlainNumber(field, separator);
  if (!number || !number->AboveZero()) field = replacement;
}

void CheckPercentField(std::u16string_view& field, std::u16string_view replacement,
                       char16_t separator) {
  const auto number = ReadPlainNumber(field, separator);
  if (!number || !number->AboveZero() || number->AtLeastHundred()) field = replacement;
}

void CheckFlagField(std::u16string_view& field, std::u16string_view replacement) {
  if (field != u"true" && field != u"false") field = replacement;
}

Refusal CheckSeriesField(std::u16string_view& series, std::u16string_view& resistance,
                         WorkBuffer resistanceWork, std::u16string_view replacement,
                         WorkBuffer work, const Conversions& conversions) {
  // The host reads a null-terminated text: the rewritten resistance in its buffer (null after
  // it, or the buffer's last unit), any other one copied into this rule's buffer.
  const bool inItsBuffer = resistance.data() == resistanceWork.Data();
  bool readFailed = !inItsBuffer && !work.Load(resistance);
  long double value = 0.0L;
  if (!readFailed)
    readFailed = conversions.ToFloat(inItsBuffer ? resistanceWork.Data() : work.Data(), value) != 0;
  if (readFailed) {  // the resistance stays as the notation rule left it
    series = replacement;
    return kAccepted;
  }
  // Below 1 ohm a resistance is never snapped, and its series selection is cleared.
  if (!(value >= 1.0L)) series = {};
  if (!series.empty() && SeriesNumberOf(series) == 0) series = replacement;
  if (series.empty()) return kAccepted;

  // An infinite resistance has no mantissa to snap; it stays as the notation rule left it,
  // and so does one whose snapped value would overflow the 80-bit range.
  if (!std::isfinite(value)) return kAccepted;
  const long double snapped = SnapToSeries(value, SeriesNumberOf(series));
  if (!std::isfinite(snapped)) return kAccepted;

  work.Load(FormatGeneral15(snapped, conversions.separator).View());
  uint8_t ignored = 0;  // the rewrite's result is not examined
  if (const uint32_t fault = conversions.Rewrite(work.Data(), WorkBuffer::kCapacity, ignored))
    return Refusal{fault};
  resistance = work.Text();
  return kAccepted;
}

}  // namespace kovrim
