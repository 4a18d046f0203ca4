// What CtlValCompo did to the fields an instance was typed with, judged as a netlist must: a
// typed field it replaced by the edit form's default or cut off is a fault of the netlist,
// placed at the field, unless the front end asks for the mended values. A field kept as
// typed, or the same value in the plug-in's own notation ("4k7" as "4.7k"), is no fault, nor
// is a value snapped to a series.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "circuit/netlist.h"
#include "refhost/descriptor.h"
#include "refhost/plugin.h"
#include "refhost/values_check.h"

namespace circuit {

// The size of the host's buffer for CtlValCompo.
inline constexpr int32_t kValuesMaxLen = 1000;

// The edit form's rows of a kind (GetValCompo): its labels, and the defaults of the fields a
// netlist leaves out; empty when the plug-in gives none.
std::vector<refhost::DescriptorRow> FormLabels(const refhost::Plugin& plugin, int kind, uint16_t lang);

// The values of `e` as CtlValCompo is given them: the fields written (the last one too when
// no ";" ends it), then the defaults of `labels` for the rest.
struct WrittenValues {
  size_t typed = 0;  // the fields written
  std::u16string text;
};
WrittenValues Written(const NetElement& e, const std::vector<refhost::DescriptorRow>& labels);

// Where each field of a values text starts, counted from the text's first character at
// `first` (the text lies on one line between its quotes).
std::vector<Position> FieldPositions(const std::u16string& values, Position first);

// The first of the `typed` fields that `check` replaced by its default (the default of
// `labels`) or cut off, as a fault of the netlist naming the field and what the plug-in's
// notation reads there; false when there is none.
bool LostField(const refhost::Plugin& plugin, const NetElement& e, size_t typed,
               const std::vector<refhost::DescriptorRow>& labels, const refhost::ValuesCheck& check, Diagnostic& fault);

}  // namespace circuit
