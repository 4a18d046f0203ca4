// The destruction message of an over-powered instance, appended to the host's message buffer:
// text 105, the instance name (Name up to its first null, at most 10 characters, then Number
// in decimal), text 106, the power in "0.00e-0", and ";".
#pragma once

#include <cstdint>
#include <string_view>

#include "kovrim.h"

namespace kovrim::sim {

struct MessagePieces {
  std::u16string_view before;     // text 105 of the current language
  std::u16string_view after;      // text 106
  std::u16string_view separator;  // the user's decimal separator
};

// Appends to the text already in `buffer` (msgMax + 1 units). Its length L is found by scanning
// at most msgMax characters, so a buffer without a null within them counts as full; nothing is
// appended when msgMax <= L, else at most msgMax - L characters and a null. msgMax >= 0.
void AppendDestructionMessage(char16_t* buffer, int32_t msgMax, const TCompoRec& compo,
                              long double power, const MessagePieces& pieces);

}  // namespace kovrim::sim
