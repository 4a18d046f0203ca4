// The values text that the host hands over after the user has edited an instance: fields
// each followed by ";", field i holding slot i of the kind.
#pragma once

#include <cstdint>
#include <string_view>

#include "kinds/kind_table.h"

namespace kovrim {

// The text split for checking, without a copy: the fields that the kind's rules read, as
// views into the host's text until a rule mends one, and the fields after them as one piece.
struct ValuesFields {
  std::u16string_view slots[kMaxSlotCount];
  int count = 0;             // how many of the wanted fields the text has
  std::u16string_view rest;  // the later fields, each with its ";"; empty when there are none
  std::u16string_view text;  // all of the host's text that was read
};

// The text up to its null, cut after `maxLen` characters (none when maxLen is 0 or less),
// split at every ";": each piece followed by ";" is a field, empty ones included; a rest
// after the last ";" is dropped. The first `wanted` fields (at most kMaxSlotCount) are kept
// one by one.
ValuesFields SplitValuesText(const char16_t* text, int32_t maxLen, int wanted);

// Writes every field followed by ";" over the host's text, in place and without a buffer of
// its own: field 0 with its ";" cut at maxLen - 1 characters, each further one appended as far
// as the whole stays within maxLen; always null-terminated, so the buffer holds maxLen + 1
// units. The fields may be views into that same text. `maxLen` must be at least 1.
void WriteValuesText(char16_t* text, int32_t maxLen, const ValuesFields& fields);

}  // namespace kovrim
