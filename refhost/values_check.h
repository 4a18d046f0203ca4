// Running CtlValCompo on a values text as the host does after the user has edited an
// instance: the text in a host buffer of MaxLen + 1 units, and each field before and after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "refhost/plugin.h"

namespace refhost {

struct ValuesCheck {
  uint32_t refusal = 0;  // the structured exception code when the call refused, else 0
  std::u16string textBefore;
  std::u16string textAfter;  // the buffer's text after the call (unchanged when refused)
  // The fields of each text: the pieces followed by ";" (a rest after the last ";" is no
  // field). Before, the whole text is split, not only its first MaxLen characters.
  std::vector<std::u16string> fieldsBefore;
  std::vector<std::u16string> fieldsAfter;
  bool canariesIntact = true;  // no unit beyond the buffer's MaxLen + 1 was written
};

// The fields of a values text.
std::vector<std::u16string> SplitFields(const std::u16string& text);

// Calls CtlValCompo(text, maxLen, kind, lang) through the plug-in, which must be bound. The
// buffer holds MaxLen + 1 units (or the text and its null, if longer), then canaries.
ValuesCheck CheckValues(const Plugin& plugin, const std::u16string& text, int32_t maxLen,
                        int32_t kind, uint16_t lang = 9);

}  // namespace refhost
