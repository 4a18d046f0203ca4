// The parameter descriptor text of a kind, from which the host builds its edit form: for each
// slot in order its label, its type code with the default, and its unit, each ending with ";".
#pragma once

#include <cstdint>

#include "host/lang_text.h"
#include "host/refusal.h"

namespace kovrim {

// Writes the descriptor of `kind` into `dest` (MaxLen + 1 units) piece by piece under the
// MaxLen rule; labels and units are fetched through `text` as each piece is written, so they
// come in the language current at that moment. A kind outside 0 to 5 gets the three common
// slots. `maxLen` below 1 is refused before anything is written. `length` receives the text's
// length.
Refusal WriteDescriptor(char16_t* dest, int32_t maxLen, int32_t kind, TextLookup text,
                        int32_t& length);

}  // namespace kovrim
