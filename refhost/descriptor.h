// Reading a parameter descriptor text (GetValCompo) into the rows of an edit form: each
// parameter is three fields ending with ";": label, type code with default, unit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace refhost {

struct DescriptorRow {
  std::u16string label;
  std::u16string type;          // two-letter code: "ft" number, "st" text, "bt" truth value
  std::u16string defaultValue;  // what follows the code
  std::u16string unit;          // may be empty
};

// The complete rows of `text`; a rest after the last ";" and a row that lacks fields (a text
// cut by its MaxLen) are dropped.
std::vector<DescriptorRow> ParseDescriptor(std::u16string_view text);

}  // namespace refhost
