// The values text that the host hands over after the user has edited an instance: fields
// each followed by ";", field i holding slot i of the kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovrim {

using FieldList = std::vector<std::u16string>;

// The text up to its null, cut after `maxLen` characters (none when maxLen is 0 or less),
// split at every ";": each piece followed by ";" is a field, empty ones included; a rest
// after the last ";" is dropped.
FieldList SplitValuesText(const char16_t* text, int32_t maxLen);

// Writes every field followed by ";": field 0 with its ";" cut at maxLen - 1 characters, each
// further one appended as far as the whole stays within maxLen; always null-terminated, so
// the buffer holds maxLen + 1 units. `maxLen` must be at least 1.
void WriteValuesText(char16_t* text, int32_t maxLen, const FieldList& fields);

// Slot `slot` of the fields, one the text has.
std::u16string& Slot(FieldList& fields, int slot);

}  // namespace kovrim
