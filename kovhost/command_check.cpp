// kovhost check: a values text through CtlValCompo, as the host does when the user closes an
// edit form, with each field before and after and what happened to it.
#include "kovhost/command.h"
#include "kovhost/command_instance.h"
#include "kovhost/console.h"
#include "kovhost/descriptor_labels.h"
#include "kovhost/exit_codes.h"
#include "kovhost/field_outcome.h"
#include "kovhost/host_session.h"
#include "kovhost/kinds.h"
#include "kovhost/language_option.h"
#include "kovhost/text_table.h"
#include "refhost/values_check.h"
#include "text/utf8.h"

namespace kovhost {

namespace {

// Passes one values text through CtlValCompo and reports slot by slot what became of it. The edit
// form's labels are read first, because HandOver needs them to turn the typed text into the one
// the plug-in gets, and FieldOutcomes and the table use them again. The outcomes compare the typed
// fields with those before and after the call. A refusal ends the command before the table, while
// an overrun of the host's buffer is reported after it, and --strict counts only when neither
// happened.
int RunCheck(const Arguments& arguments) {
  const int32_t kind = KindFromText(*arguments.Text("kind"));
  const Language& language = ChosenLanguage(arguments);
  const int32_t maxLen = static_cast<int32_t>(arguments.Integer("max-len", 1000));
  const bool strict = arguments.Has("strict");
  const std::u16string typed = text::FromUtf8(*arguments.Text("values"));

  HostSession host;
  // A nonzero status is the exit code itself, so the declaration serves as the test and the return
  // value.
  if (const int status = OpenHost(host, language.code, {"CtlValCompo"})) return status;
  const std::vector<SlotLabel> labels = SlotLabels(host, kind, language.code);
  const ValuesHandOver handOver = HandOver(typed, labels);
  const std::u16string& text = handOver.text;

  const refhost::ValuesCheck check = refhost::CheckValues(host.Plugin(), text, maxLen, kind, language.code);
  // Shown before the refusal is looked at, so the session's reports appear whether or not the call
  // went through.
  host.ShowReports();
  OutLine("CtlValCompo, kind " + std::to_string(kind) + " (" + KindName(kind) + "), MaxLen " + std::to_string(maxLen) + ":");
  if (text != typed) OutLine("  typed:  " + text::ToUtf8(typed));
  OutLine("  before: " + text::ToUtf8(check.textBefore));
  if (check.refusal) {
    ReportRefusal("CtlValCompo", check.refusal);
    // The hint needs the number of fields, which is known only when the labels could be read.
    if (!labels.empty())
      ErrLine("kovhost: a values text of kind " + std::to_string(kind) + " has " + std::to_string(labels.size()) +
              " fields, each ending with ';'; MaxLen " + std::to_string(maxLen) + " cuts it short");
    return kExitRefused;
  }
  OutLine("  after:  " + text::ToUtf8(check.textAfter));
  OutLine();
  const std::vector<FieldOutcome> outcomes = FieldOutcomes(handOver.typed, check.fieldsBefore, check.fieldsAfter, labels, kind);
  TextTable table({{"slot", TextTable::Align::Right}, {"parameter"}, {"before"}, {"after"}, {"unit"}, {"what happened"}});
  for (size_t i = 0; i < outcomes.size(); ++i) {
    // The rows follow the outcomes, and the before, after and label lists may each be shorter, so
    // each index is checked before use and a missing cell stays blank.
    const bool hasBefore = i < check.fieldsBefore.size(), hasAfter = i < check.fieldsAfter.size();
    const FieldOutcome& o = outcomes[i];
    // Three cases for the name: a label when the form has that slot, blank when no labels were
    // read at all, and "(not read)" for a slot beyond the form. With 5 labels, slot 4 gets its
    // label and slot 5 is "(not read)".
    table.AddRow({std::to_string(i), i < labels.size() ? text::ToUtf8(labels[i].label) : labels.empty() ? "" : "(not read)",
                  hasBefore ? "\"" + text::ToUtf8(check.fieldsBefore[i]) + "\"" : "",
                  hasAfter ? "\"" + text::ToUtf8(check.fieldsAfter[i]) + "\"" : "", i < labels.size() ? text::ToUtf8(labels[i].unit) : "",
                  o.note});
  }
  Out(table.Render());
  OutLine();
  OutLine(OutcomeSummary(outcomes));
  // Tested after the table so the fields are still seen, and before the strict status so that an
  // overrun decides the exit code.
  if (!check.canariesIntact) {
    ErrLine("kovhost: CtlValCompo wrote past the MaxLen + 1 units of the host's buffer");
    return kExitRefused;
  }
  return strict ? StrictStatus("kovhost check", outcomes, "") : kExitOk;
}

}  // namespace

Command CheckCommand() {
  return {"check",
          "check and mend a values text for a kind (CtlValCompo), field by field",
          "kovhost check --kind KIND --values TEXT [--lang LANG] [--max-len N] [--strict]",
          {KindOption(),
           Required("values", "TEXT", "the values text, one field per parameter, each ending with ';'; missing fields take their defaults"),
           {"max-len", "N", "MaxLen of the host's buffer in characters (default 1000)", WholeFrom(0, 100000)},
           StrictOption("exit with 1 when a field was replaced by its default or cut off"),
           LanguageOption()},
          "The fields are in the slot order of the kind's edit form (kovhost catalogue --kind K).\n"
          "Each field is kept as typed, rewritten in the host's notation (the same value), replaced by\n"
          "its default (unreadable or out of range, which the table says), snapped to the series, or\n"
          "ignored (beyond the edit form). A series name may be typed in any case (e12 is E12).\n"
          "examples:\n"
          "  kovhost check --kind standard --values '2.5;0;E12;0;0;0;0;'\n"
          "  kovhost check --kind thermistor --values '4k7;-1;e12;x;10;'\n",
          RunCheck};
}

}  // namespace kovhost
