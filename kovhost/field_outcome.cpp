// Texts are compared through the host math library, as the plug-in rewrites and reads them; a
// field the plug-in reads as a plain decimal number takes no suffix, which tells an unreadable
// "2k9" from an out-of-range one.
#include "kovhost/field_outcome.h"

#include <cstdlib>

#include "kovhost/number_reading.h"
#include "kovhost/utf8.h"

namespace kovhost {

namespace {

bool Value(const std::u16string& field, double& v) { return ReadNumber(ToUtf8(field), v); }

bool PlainDecimal(const std::u16string& field) {
  const std::string text = ToUtf8(field);
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

std::string Quoted(const std::u16string& field) { return "\"" + ToUtf8(field) + "\""; }

// Why a typed field gave way to its default.
std::string ReplacementReason(const std::u16string& typed, const SlotLabel* label) {
  if (typed.empty()) return "empty";
  if (label && label->type == u"bt") return "unreadable: a truth value is true or false";
  if (label && label->type == u"st") return "unreadable: the series are E3, E6, E12, E24, E48, E96 and E192";
  double v = 0;
  if (!Value(typed, v)) return "unreadable: no number";
  if (v <= 0) return "out of range: not above 0";
  if (!PlainDecimal(typed)) return "unreadable: this field takes a plain number, without a suffix";
  return "out of range";
}

// The series selected after the check: the value of the edit form's text field.
std::u16string Series(const std::vector<std::u16string>& after, const std::vector<SlotLabel>& labels) {
  for (size_t i = 0; i < labels.size() && i < after.size(); ++i)
    if (labels[i].type == u"st") return after[i];
  return u"";
}

}  // namespace

std::vector<FieldOutcome> FieldOutcomes(const std::vector<std::u16string>& before, const std::vector<std::u16string>& after,
                                        const std::vector<SlotLabel>& labels, size_t typedCount) {
  std::vector<FieldOutcome> outcomes;
  const std::u16string series = Series(after, labels);
  const size_t rows = std::max(before.size(), after.size());
  for (size_t i = 0; i < rows; ++i) {
    FieldOutcome o;
    o.missing = i >= typedCount;
    const SlotLabel* label = i < labels.size() ? &labels[i] : nullptr;
    const std::u16string typed = i < before.size() ? before[i] : u"";
    double vb = 0, va = 0;
    if (i >= after.size()) {
      o.kind = FieldOutcome::Kind::Cut;
      o.note = "cut off: past MaxLen";
    } else if (after[i] == typed) {
      o.kind = FieldOutcome::Kind::Kept;
      o.note = o.missing ? "" : "kept as typed";
    } else if (!after[i].empty() && ToUtf8(after[i]) == HostNotation(ToUtf8(typed))) {
      o.kind = FieldOutcome::Kind::Rewritten;
      o.note = "rewritten in the host's notation, the same value";
    } else if (label && after[i] == label->defaultValue) {
      o.kind = FieldOutcome::Kind::Replaced;
      o.note = "replaced by its default " + Quoted(label->defaultValue) + " (" + ReplacementReason(typed, label) + ")";
    } else if (label && label->type == u"st" && after[i].empty()) {
      o.kind = FieldOutcome::Kind::Cleared;
      o.note = "cleared: a resistance below 1 ohm is not snapped to a series";
    } else if (!series.empty() && Value(typed, vb) && Value(after[i], va)) {
      o.kind = FieldOutcome::Kind::Snapped;
      o.note = "snapped to the " + ToUtf8(series) + " series";
    } else {
      o.kind = FieldOutcome::Kind::Other;
      o.note = "changed";
    }
    if (o.missing) o.note = "missing: took its default" + (o.note.empty() ? "" : "; then " + o.note);
    outcomes.push_back(o);
  }
  return outcomes;
}

}  // namespace kovhost
