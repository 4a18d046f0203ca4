// Splitting a descriptor text into its fields and rows.
#include "refhost/descriptor.h"

#include <algorithm>

namespace refhost {

namespace {

constexpr size_t kTypeCodeLength = 2;

// The views point into the caller's text and are valid only as long as it is. "a;b;c" gives "a"
// and "b", as the unterminated rest is never pushed.
std::vector<std::u16string_view> Fields(std::u16string_view text) {
  std::vector<std::u16string_view> fields;
  for (size_t end = text.find(u';'); end != std::u16string_view::npos; end = text.find(u';')) {
    fields.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return fields;
}

}  // namespace

std::vector<DescriptorRow> ParseDescriptor(std::u16string_view text) {
  const std::vector<std::u16string_view> fields = Fields(text);
  std::vector<DescriptorRow> rows;
  // Seven fields give rows at 0 and 3; the seventh lacks its partners and is dropped.
  for (size_t i = 0; i + 2 < fields.size(); i += 3) {
    const std::u16string_view typed = fields[i + 1];
    // "ft10" splits into "ft" and "10"; the minimum keeps the second substr in range for a field
    // shorter than the code.
    const size_t code = std::min(typed.size(), kTypeCodeLength);
    rows.push_back({std::u16string(fields[i]), std::u16string(typed.substr(0, code)),
                    std::u16string(typed.substr(code)), std::u16string(fields[i + 2])});
  }
  return rows;
}

}  // namespace refhost
