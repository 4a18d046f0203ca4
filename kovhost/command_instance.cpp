// The opening shared by the commands on one instance.
#include "kovhost/command_instance.h"

#include "kovhost/console.h"
#include "kovhost/exit_codes.h"
#include "refhost/values_check.h"
#include "text/utf8.h"

namespace kovhost {

// Gives the single-instance commands their common options, opening, field report and strict
// verdict. OpenHost comes first, as it binds the session; ShowInstance and StrictStatus then only
// read the outcomes already worked out.
Option KindOption(const char* help) { return Required("kind", "KIND", help); }

Option ValuesOption() {
  return {"values", "TEXT", "values text (slot order of the edit form); missing slots take their defaults"};
}

Option StrictOption(const char* help) { return {"strict", nullptr, help}; }

int OpenHost(HostSession& host, uint16_t lang, std::initializer_list<const char*> exports) {
  // The exports are looked up only once the binding has succeeded.
  if (!host.Bind(lang) || !host.Require(exports)) return kExitUnavailable;
  return kExitOk;
}

void ShowInstance(const std::string& heading, const PreparedInstance& instance, const std::string& indent) {
  OutLine(heading);
  OutLine(indent + "  values: " + text::ToUtf8(instance.checked));
  if (instance.outcomes.empty()) return;
  const std::vector<std::u16string> before = refhost::SplitFields(instance.typed);
  const std::vector<std::u16string> after = refhost::SplitFields(instance.checked);
  // The index is the slot number in all four lists; labels and texts may be shorter than the
  // outcomes, hence the checks.
  for (size_t i = 0; i < instance.outcomes.size(); ++i) {
    const FieldOutcome& o = instance.outcomes[i];
    // A kept field is told only when named is set and missing is not; other outcomes pass both
    // tests.
    if (o.kind == FieldOutcome::Kind::Kept && !o.named) continue;
    if (o.missing && o.kind == FieldOutcome::Kind::Kept) continue;
    const std::string label = i < instance.labels.size() ? " (" + text::ToUtf8(instance.labels[i].label) + ")" : "";
    const std::string was = i < before.size() ? "\"" + text::ToUtf8(before[i]) + "\"" : "";
    const std::string is = i < after.size() ? "\"" + text::ToUtf8(after[i]) + "\"" : "nothing";
    // Equal texts are printed once, without an arrow.
    OutLine(indent + "  slot " + std::to_string(i) + label + ": " + (was == is ? was : was + " -> " + is) + ": " + o.note);
  }
  OutLine(indent + "  fields: " + OutcomeSummary(instance.outcomes));
}

int StrictStatus(const std::string& where, const std::vector<FieldOutcome>& outcomes, const std::string& consequence) {
  const size_t lost = LostFields(outcomes);
  if (!lost) return kExitOk;
  ErrLine(where + ": --strict: " + std::to_string(lost) + " field" + (lost == 1 ? "" : "s") +
          " replaced by the default or cut off" + (consequence.empty() ? "" : "; " + consequence));
  return kExitStrict;
}

}  // namespace kovhost
