// Numbers are read as the plug-in reads them, through the math library it was bound with
// (StrKyvToFloat): its notation is a decimal number and one scale of f p n u m k M G T, in
// that case, with nothing after it. SPICE's words differ ('Meg' for mega, 'M' for milli), and
// a netlist's element lines take SPICE's, so the message says which notation a values text
// is in.
#include "circuit/host_values.h"

#include <windows.h>

#include <cctype>

#include "circuit/text_position.h"
#include "refhost/notation_number.h"
#include "refhost/seh.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace circuit {

namespace {

// The value the plug-in's notation gives `text`; false when it reads none.
bool PluginReads(const refhost::Plugin& plugin, const std::u16string& text, double& v) {
  const FARPROC address = GetProcAddress(plugin.MathLibrary(), "StrKyvToFloat");
  return address != nullptr &&
         refhost::ReadNotationNumber(
             reinterpret_cast<refhost::StrKyvToFloatFunction>(reinterpret_cast<void*>(address)), text, v);
}

bool HasSpiceMega(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find("meg") != std::string::npos;
}

constexpr const char* kNotation =
    "a number and one scale of f p n u m k M G T as written, nothing after it: mega 'M', milli 'm'; on element lines, "
    "as in SPICE, 'M' is milli";

// What the plug-in's notation reads in a field it did not keep, and what it takes there.
struct Reason {
  std::string what, expected;
};

Reason NumberReason(const refhost::Plugin& plugin, const std::u16string& typed) {
  const std::string text = text::ToUtf8(typed);
  double v = 0;
  if (!PluginReads(plugin, typed, v))
    return {std::string("is no number in the plug-in's notation") +
                (HasSpiceMega(text) ? " ('Meg' is SPICE's mega)" : ""),
            kNotation};
  const std::string reads = "reads as " + text::Number(v) + " in the plug-in's notation";
  if (v <= 0) return {reads, "a value above 0"};
  if (!refhost::PlainDecimal(typed)) return {reads, "a plain number without a scale in this field"};
  return {reads, "a value in the field's range"};
}

Reason ReasonFor(const refhost::Plugin& plugin, const std::u16string& typed, const refhost::DescriptorRow& label) {
  if (typed.empty()) return {"is empty", "a value, or the field left out for its default"};
  if (label.type == u"bt") return {"is no truth value", "true or false"};
  if (label.type == u"st") return {"is no series the plug-in knows", "a series name as it writes it, such as E12"};
  return NumberReason(plugin, typed);
}

// A field as the message quotes it: a long one cut, so that the message stays a line to read.
std::string Shown(const std::u16string& field) { return QuotedPiece(text::ToUtf8(field)); }

}  // namespace

std::vector<refhost::DescriptorRow> FormLabels(const refhost::Plugin& plugin, int kind, uint16_t lang) {
  auto get = plugin.Api().GetValCompo;
  if (!get) return {};
  std::vector<wchar_t> buffer(4097, L'\0');
  if (refhost::Refused([&] { get(buffer.data(), 4096, kind, lang); })) return {};
  return refhost::ParseDescriptor(std::u16string(reinterpret_cast<const char16_t*>(buffer.data())));
}

WrittenValues Written(const NetElement& e, const std::vector<refhost::DescriptorRow>& labels) {
  WrittenValues out{0, e.values};
  if (!out.text.empty() && out.text.back() != u';') out.text += u';';
  out.typed = refhost::SplitFields(out.text).size();
  for (size_t slot = out.typed; slot < labels.size(); ++slot) out.text += labels[slot].defaultValue + u";";
  return out;
}

std::vector<Position> FieldPositions(const std::u16string& values, Position first) {
  std::vector<Position> starts{first};
  int column = first.column;
  for (char16_t c : values) {
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // the second half of a pair: one character
    ++column;
    if (c == u';') starts.push_back({first.line, column});
  }
  return starts;
}

bool LostField(const refhost::Plugin& plugin, const NetElement& e, size_t typed,
               const std::vector<refhost::DescriptorRow>& labels, const refhost::ValuesCheck& check, Diagnostic& fault) {
  const std::vector<std::u16string>& before = check.fieldsBefore;
  const std::vector<std::u16string>& after = check.fieldsAfter;
  const std::vector<Position> at = FieldPositions(e.values, e.valuesAt);
  for (size_t i = 0; i < typed && i < before.size(); ++i) {
    const std::string field = "value " + std::to_string(i) +
                              (i < labels.size() ? " (" + text::ToUtf8(labels[i].label) + ")" : "") + " of '" +
                              e.name + "', \"" + Shown(before[i]) + "\",";
    if (i >= after.size()) {
      fault = {at[i], field + " is cut off: CtlValCompo keeps the first " + std::to_string(check.textAfter.size()) +
                          " characters of the values text (expected a shorter values text)"};
      return true;
    }
    if (after[i] == before[i] || i >= labels.size() || after[i] != labels[i].defaultValue) continue;
    double typedValue = 0, kept = 0;
    if (PluginReads(plugin, before[i], typedValue) && PluginReads(plugin, after[i], kept) && typedValue == kept) continue;
    const Reason why = ReasonFor(plugin, before[i], labels[i]);
    fault = {at[i], field + " " + why.what + ", and CtlValCompo would replace it by its default \"" +
                        text::ToUtf8(after[i]) + "\" (expected " + why.expected + ")"};
    return true;
  }
  return false;
}

}  // namespace circuit
