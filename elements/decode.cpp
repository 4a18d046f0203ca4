// Decoding of the ParText fields.
#include "elements/decode.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace kovrim {

double DecodeField(const TCompoRec& instance, int field, StrKyvToFloatFn convert) {
  char16_t text[KOVRIM_PARTEXT_CHARS + 1];
  const size_t fieldBytes = sizeof(char16_t) * KOVRIM_PARTEXT_CHARS;
  std::memcpy(text,
              reinterpret_cast<const char*>(&instance) + offsetof(TCompoRec, ParText) +
                  fieldBytes * static_cast<size_t>(field),
              fieldBytes);
  text[KOVRIM_PARTEXT_CHARS] = u'\0';
  const long double value = convert(text);
  // A text without value comes back as NaN and counts as 0; infinities are kept.
  return std::isnan(value) ? 0.0 : static_cast<double>(value);
}

void DecodeInstance(const TCompoRec& instance, StrKyvToFloatFn convert, DecodedValues& out) {
  out.entries[0] = static_cast<double>(instance.Kind);
  for (int i = 0; i < KOVRIM_PARTEXT_FIELDS; ++i)
    out.entries[i + 1] = DecodeField(instance, i, convert);
}

}  // namespace kovrim
