// Checking and mending a whole values text in place, by the rules of the instance's kind.
#pragma once

#include <cstdint>

#include "checking/field_rules.h"

namespace kovrim {

// Splits the text, applies the kind's rules in slot order and writes the fields back under
// the MaxLen rule, working in `buffers` only. A text with fewer fields than the rules read
// (any text when maxLen is 0 or less) is refused with a range error, a fault of a host
// conversion (but the series rule's reading) ends the checking with its code; the text is
// then left unchanged.
Refusal CheckValuesText(char16_t* text, int32_t maxLen, int32_t kind,
                        const Conversions& conversions, CheckingBuffers& buffers);

// The same with buffers of its own, taken from the heap for the call.
Refusal CheckValuesText(char16_t* text, int32_t maxLen, int32_t kind,
                        const Conversions& conversions);

}  // namespace kovrim
