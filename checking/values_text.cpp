// Splitting and writing back the values text.
#include "checking/values_text.h"

#include "host/bounded_text.h"

namespace kovrim {

FieldList SplitValuesText(const char16_t* text, int32_t maxLen) {
  const int32_t length = maxLen > 0 ? BoundedLength(text, maxLen) : 0;
  FieldList fields;
  int32_t start = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] != u';') continue;
    fields.emplace_back(text + start, text + i);
    start = i + 1;
  }
  return fields;
}

void WriteValuesText(char16_t* text, int32_t maxLen, const FieldList& fields) {
  BoundedText out(text, maxLen);
  if (fields.empty()) out.Append(u"");
  for (const std::u16string& field : fields) out.Append(field + u";");
}

std::u16string& Slot(FieldList& fields, int slot) { return fields[static_cast<size_t>(slot)]; }

}  // namespace kovrim
