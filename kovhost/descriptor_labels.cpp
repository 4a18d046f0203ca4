// Edit-form labels through GetValCompo and the descriptor parser of refhost.
#include "kovhost/descriptor_labels.h"

#include "refhost/seh.h"
#include "refhost/values_check.h"
#include "refhost/descriptor.h"

namespace kovhost {

std::vector<SlotLabel> SlotLabels(const HostSession& host, int32_t kind, uint16_t lang) {
  std::vector<SlotLabel> labels;
  auto get = host.Api().GetValCompo;
  if (!get) return labels;
  std::vector<wchar_t> buffer(4097, L'\0');
  if (refhost::Refused([&] { get(buffer.data(), 4096, kind, lang); })) return labels;
  for (const refhost::DescriptorRow& row :
       refhost::ParseDescriptor(std::u16string(reinterpret_cast<const char16_t*>(buffer.data()))))
    labels.push_back({row.label, row.defaultValue, row.unit, row.type});
  return labels;
}

std::u16string CompleteValues(const std::u16string& typed, const std::vector<SlotLabel>& labels) {
  std::u16string text = typed;
  if (!text.empty() && text.back() != u';') text += u';';
  const size_t given = refhost::SplitFields(text).size();
  for (size_t slot = given; slot < labels.size(); ++slot) text += labels[slot].defaultValue + u";";
  return text;
}

}  // namespace kovhost
