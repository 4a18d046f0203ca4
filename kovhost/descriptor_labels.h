// The labels and defaults of a kind's edit form, fetched with GetValCompo, for the commands
// that show values slot by slot. Empty when the export or its parser is missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kovhost/host_session.h"

namespace kovhost {

struct SlotLabel {
  std::u16string label;
  std::u16string defaultValue;
  std::u16string unit;
  std::u16string type;  // "ft" number, "st" text (the series name), "bt" truth value
};

std::vector<SlotLabel> SlotLabels(const HostSession& host, int32_t kind, uint16_t lang);

// The values text of a kind: the user's fields, then the defaults of the edit form for the
// slots the user left out. A missing trailing ";" is added.
std::u16string CompleteValues(const std::u16string& typed, const std::vector<SlotLabel>& labels);

// The values text as kovhost hands it to CtlValCompo, and the fields the user typed.
struct ValuesHandOver {
  std::vector<std::u16string> typed;  // the user's fields (a rest without ";" is a field too)
  std::u16string text;                // completed, the series name written as the series are named
};
// CompleteValues, and a series name typed in another case ("e12") written as the plug-in names
// it ("E12"): kovhost takes names in any case, CtlValCompo only as written.
ValuesHandOver HandOver(const std::u16string& typed, const std::vector<SlotLabel>& labels);

// The preferred-value series the plug-in knows, as it writes them.
const std::vector<std::u16string>& SeriesNames();

}  // namespace kovhost
