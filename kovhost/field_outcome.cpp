// Texts are compared through the host math library, as the plug-in rewrites and reads them; a
// field the plug-in reads as a plain decimal number takes no suffix, which tells an unreadable
// "2k9" from an out-of-range one.
#include "kovhost/field_outcome.h"

#include "kovhost/number_reading.h"
#include "refhost/notation_number.h"
#include "text/utf8.h"

namespace kovhost {

namespace {

bool Value(const std::u16string& field, double& v) { return ReadNumber(text::ToUtf8(field), v); }

std::string Quoted(const std::u16string& field) { return "\"" + text::ToUtf8(field) + "\""; }

// A number written with a decimal comma ("2,5"), which reads with the point.
bool DecimalComma(const std::u16string& field) {
  std::u16string pointed = field;
  bool comma = false;
  for (char16_t& c : pointed)
    if (c == u',') c = u'.', comma = true;
  double v = 0;
  return comma && Value(pointed, v);
}

// Why a typed field gave way to its default.
std::string ReplacementReason(const std::u16string& typed, const SlotLabel* label) {
  if (typed.empty()) return "empty";
  if (label && label->type == u"bt") return "unreadable: a truth value is true or false";
  if (label && label->type == u"st") {
    std::string names;
    const std::vector<std::u16string>& series = SeriesNames();
    for (size_t i = 0; i < series.size(); ++i)
      names += (i == 0 ? "" : i + 1 == series.size() ? " and " : ", ") + text::ToUtf8(series[i]);
    return "unreadable: the series are " + names;
  }
  if (DecimalComma(typed)) return "unreadable: the decimal point is '.'";
  double v = 0;
  if (!Value(typed, v)) return "unreadable: no number";
  if (v <= 0) return "out of range: not above 0";
  if (!refhost::PlainDecimal(typed)) return "unreadable: this field takes a plain number, without a suffix";
  return "out of range";
}

// What the value 0 means where the rules want a number above 0 and the default is 0: a
// power rating of 0 switches the destruction test off, a cooling surface or Newton coefficient
// of 0 the heating (kinds 0 and 5).
std::string WhatZeroMeans(int32_t kind, size_t slot) {
  if (slot == 1) return "it switches the destruction test off (no power rating)";
  if ((kind == 0 || kind == 5) && (slot == 4 || slot == 6)) return "it switches the heating off";
  if ((kind == 0 || kind == 5) && slot == 3) return "the resistance then does not change with the temperature";
  if ((kind == 0 || kind == 5) && slot == 5) return "each step then reaches its steady temperature at once";
  return "";
}

// The default itself breaks the rule "above 0" that the typed value broke: it is no value of
// the quantity but a way of leaving it out.
std::string DefaultMeaning(const std::u16string& defaultValue, int32_t kind, size_t slot) {
  double v = 0;
  if (!Value(defaultValue, v) || v > 0) return "";
  const std::string means = WhatZeroMeans(kind, slot);
  return "; " + text::ToUtf8(defaultValue) + " is itself not above 0" + (means.empty() ? "" : ": " + means);
}

// The series selected after the check: the value of the edit form's text field.
std::u16string Series(const std::vector<std::u16string>& after, const std::vector<SlotLabel>& labels) {
  for (size_t i = 0; i < labels.size() && i < after.size(); ++i)
    if (labels[i].type == u"st") return after[i];
  return u"";
}

}  // namespace

std::vector<FieldOutcome> FieldOutcomes(const std::vector<std::u16string>& typedFields,
                                        const std::vector<std::u16string>& before,
                                        const std::vector<std::u16string>& after, const std::vector<SlotLabel>& labels,
                                        int32_t kind) {
  std::vector<FieldOutcome> outcomes;
  const std::u16string series = Series(after, labels);
  const size_t rows = std::max(before.size(), after.size());
  for (size_t i = 0; i < rows; ++i) {
    FieldOutcome o;
    o.missing = i >= typedFields.size();
    const SlotLabel* label = i < labels.size() ? &labels[i] : nullptr;
    const std::u16string typed = i < before.size() ? before[i] : u"";
    o.named = !o.missing && i < before.size() && typedFields[i] != before[i];
    double vb = 0, va = 0;
    if (i >= after.size()) {
      o.kind = FieldOutcome::Kind::Cut;
      o.note = "cut off: past MaxLen";
    } else if (!label && !labels.empty() && after[i] == typed) {
      o.kind = FieldOutcome::Kind::Ignored;
      o.note = "ignored: the edit form has " + std::to_string(labels.size()) + " fields";
    } else if (after[i] == typed) {
      o.kind = FieldOutcome::Kind::Kept;
      o.note = o.missing ? "" : "kept as typed";
    } else if (!after[i].empty() && text::ToUtf8(after[i]) == HostNotation(text::ToUtf8(typed))) {
      o.kind = FieldOutcome::Kind::Rewritten;
      o.note = "rewritten in the host's notation, the same value";
    } else if (label && after[i] == label->defaultValue) {
      o.kind = FieldOutcome::Kind::Replaced;
      o.note = "replaced by its default " + Quoted(label->defaultValue) + " (" + ReplacementReason(typed, label) + ")" +
               DefaultMeaning(label->defaultValue, kind, i);
    } else if (label && label->type == u"st" && after[i].empty()) {
      o.kind = FieldOutcome::Kind::Cleared;
      o.note = "cleared: a resistance below 1 ohm is not snapped to a series";
    } else if (!series.empty() && Value(typed, vb) && Value(after[i], va)) {
      o.kind = FieldOutcome::Kind::Snapped;
      o.note = "snapped to the " + text::ToUtf8(series) + " series";
    } else {
      o.kind = FieldOutcome::Kind::Other;
      o.note = "changed";
    }
    if (o.missing) o.note = "missing: took its default" + (o.note.empty() ? "" : "; then " + o.note);
    if (o.named)
      o.note = "typed " + Quoted(typedFields[i]) + ", handed over as " + Quoted(before[i]) +
               " (series names in any case); then " + o.note;
    outcomes.push_back(o);
  }
  return outcomes;
}

std::string OutcomeSummary(const std::vector<FieldOutcome>& outcomes) {
  using K = FieldOutcome::Kind;
  const std::pair<K, const char*> kinds[] = {{K::Kept, "kept as typed"},
                                             {K::Rewritten, "rewritten in the host's notation"},
                                             {K::Replaced, "replaced by the default"},
                                             {K::Snapped, "snapped to the series"},
                                             {K::Cleared, "cleared"},
                                             {K::Cut, "cut off by MaxLen"},
                                             {K::Ignored, "ignored (beyond the edit form)"},
                                             {K::Other, "changed otherwise"}};
  std::string out;
  size_t missing = 0;
  for (const FieldOutcome& o : outcomes) missing += o.missing;
  for (const auto& [kind, words] : kinds) {
    size_t n = 0;
    for (const FieldOutcome& o : outcomes) n += o.kind == kind && !(o.missing && kind == K::Kept);
    if (n) out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + words;
  }
  if (missing) out += (out.empty() ? "" : ", ") + std::to_string(missing) + " missing (took the default)";
  return out.empty() ? "No field." : out + ".";
}

size_t LostFields(const std::vector<FieldOutcome>& outcomes) {
  size_t lost = 0;
  for (const FieldOutcome& o : outcomes)
    lost += o.kind == FieldOutcome::Kind::Replaced || o.kind == FieldOutcome::Kind::Cut;
  return lost;
}

}  // namespace kovhost
