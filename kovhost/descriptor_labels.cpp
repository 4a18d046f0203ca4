// Edit-form labels through GetValCompo and the descriptor parser of refhost.
#include "kovhost/descriptor_labels.h"

#include "refhost/descriptor.h"
#include "refhost/seh.h"
#include "refhost/values_check.h"

namespace kovhost {

// Reads the slots of a kind's edit form from the plug-in and uses them to complete a values text.
// The labels from SlotLabels are passed to CompleteValues, which appends defaults, and to
// HandOver, which also corrects the case of series names. With an empty label list the typed text
// only gains its closing ";".
std::vector<SlotLabel> SlotLabels(const HostSession& host, int32_t kind, uint16_t lang) {
  std::vector<SlotLabel> labels;
  auto get = host.Api().GetValCompo;
  if (!get) return labels;
  // One unit more than the call is told of, zero-filled, so the text ends in a null even if all
  // 4096 are written.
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
  // Counted after the ";" is added: with three labels, "100;5" counts as two fields and only slot
  // 2 gets its default.
  const size_t given = refhost::SplitFields(text).size();
  for (size_t slot = given; slot < labels.size(); ++slot) text += labels[slot].defaultValue + u";";
  return text;
}

const std::vector<std::u16string>& SeriesNames() {
  static const std::vector<std::u16string> names = {u"E3", u"E6", u"E12", u"E24", u"E48", u"E96", u"E192"};
  return names;
}

namespace {

// The series name in the plug-in's spelling when `field` is one in another case.
bool SeriesInItsCase(std::u16string& field) {
  // The names run from two characters (E3) to four (E192), and only the first is a letter.
  if (field.size() < 2 || field.size() > 4 || (field[0] != u'e' && field[0] != u'E')) return false;
  std::u16string upper = field;
  upper[0] = u'E';
  for (const std::u16string& name : SeriesNames())
    if (upper == name) {
      const bool changed = field != name;
      field = name;
      return changed;
    }
  return false;
}

}  // namespace

ValuesHandOver HandOver(const std::u16string& typed, const std::vector<SlotLabel>& labels) {
  ValuesHandOver h;
  // Completing with no labels adds no defaults, which leaves just the user's own fields.
  if (!typed.empty()) h.typed = refhost::SplitFields(CompleteValues(typed, {}));
  std::vector<std::u16string> fields = refhost::SplitFields(CompleteValues(typed, labels));
  bool named = false;
  for (size_t i = 0; i < fields.size() && i < labels.size(); ++i)
    if (labels[i].type == u"st") named = SeriesInItsCase(fields[i]) || named;
  if (!named) {
    h.text = CompleteValues(typed, labels);
    return h;
  }
  for (const std::u16string& f : fields) h.text += f + u";";
  return h;
}

}  // namespace kovhost
