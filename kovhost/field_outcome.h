// What CtlValCompo did to each field of a values text, told from the text before and after
// and the edit form's defaults, as a host that shows the user its mending must tell it: the
// plug-in mends silently and says nothing of which field it changed or why.
#pragma once

#include <string>
#include <vector>

#include "kovhost/descriptor_labels.h"

namespace kovhost {

struct FieldOutcome {
  enum class Kind {
    Kept,       // as typed
    Rewritten,  // in the host's notation, the same value
    Replaced,   // by its default: the typed text was unreadable or out of range
    Snapped,    // to the selected series
    Cleared,    // the series name, when the resistance is below 1 and is not snapped
    Cut,        // past MaxLen: the field is lost
    Other,      // any other change
  } kind = Kind::Kept;
  bool missing = false;  // not typed: it took the edit form's default before the check
  std::string note;      // what happened, in words
};

// `before` and `after`: the fields of the text handed to CtlValCompo and of the text it gave
// back; `typedCount`: how many fields the user typed (the rest were the defaults).
std::vector<FieldOutcome> FieldOutcomes(const std::vector<std::u16string>& before, const std::vector<std::u16string>& after,
                                        const std::vector<SlotLabel>& labels, size_t typedCount);

}  // namespace kovhost
