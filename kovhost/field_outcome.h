// What CtlValCompo did to each field of a values text, told from the text before and after
// and the edit form's defaults, as a host that shows the user its mending must tell it: the
// plug-in mends silently and says nothing of which field it changed or why.
#pragma once

#include <cstdint>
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
    Ignored,    // beyond the edit form's fields: no rule reads it, nothing uses it
    Other,      // any other change
  } kind = Kind::Kept;
  bool missing = false;  // not typed: it took the edit form's default before the check
  bool named = false;    // a series name typed in another case, handed over as the plug-in writes it
  std::string note;      // what happened, in words
};

// `typed`: the user's fields; `before` and `after`: the fields of the text handed to
// CtlValCompo and of the text it gave back; `kind` says what a default of 0 switches off.
std::vector<FieldOutcome> FieldOutcomes(const std::vector<std::u16string>& typed, const std::vector<std::u16string>& before,
                                        const std::vector<std::u16string>& after, const std::vector<SlotLabel>& labels,
                                        int32_t kind);

// "2 kept as typed, 1 replaced by the default" and so on, in the order of the kinds above,
// ending with "."; "No field." for none.
std::string OutcomeSummary(const std::vector<FieldOutcome>& outcomes);
// The fields that gave way to their default or were cut off: what --strict refuses.
size_t LostFields(const std::vector<FieldOutcome>& outcomes);

}  // namespace kovhost
