// kovhost check: a values text through CtlValCompo, as the host does when the user closes an
// edit form, with each field before and after and what the plug-in mended.
#include "kovhost/command.h"
#include "kovhost/console.h"
#include "kovhost/descriptor_labels.h"
#include "kovhost/exit_codes.h"
#include "kovhost/host_session.h"
#include "kovhost/kinds.h"
#include "kovhost/language_option.h"
#include "kovhost/text_table.h"
#include "kovhost/utf8.h"
#include "refhost/values_check.h"

namespace kovhost {

namespace {

int RunCheck(const Arguments& arguments) {
  if (!arguments.Has("kind")) throw ArgumentError("--kind is required");
  if (!arguments.Has("values")) throw ArgumentError("--values is required");
  const int32_t kind = KindFromText(*arguments.Text("kind"));
  const Language& language = ChosenLanguage(arguments);
  const int32_t maxLen = static_cast<int32_t>(arguments.Integer("max-len", 1000, 0, 100000));
  const std::u16string text = FromUtf8(*arguments.Text("values"));

  HostSession host;
  if (!host.Bind(language.code)) return kExitUnavailable;
  if (!host.Require({"CtlValCompo"})) return kExitUnavailable;
  const std::vector<SlotLabel> labels = SlotLabels(host, kind, language.code);

  const refhost::ValuesCheck check = refhost::CheckValues(host.Plugin(), text, maxLen, kind, language.code);
  host.ShowReports();
  OutLine("CtlValCompo, kind " + std::to_string(kind) + " (" + KindName(kind) + "), MaxLen " + std::to_string(maxLen) + ":");
  OutLine("  before: " + ToUtf8(check.textBefore));
  if (check.refusal) {
    ReportRefusal("CtlValCompo", check.refusal);
    if (!labels.empty())
      ErrLine("kovhost: a values text of kind " + std::to_string(kind) + " has " + std::to_string(labels.size()) +
              " fields, each ending with ';'");
    return kExitRefused;
  }
  OutLine("  after:  " + ToUtf8(check.textAfter));
  OutLine();
  TextTable table({{"slot", TextTable::Align::Right}, {"parameter"}, {"before"}, {"after"}, {"unit"}, {""}});
  const size_t rows = std::max(check.fieldsBefore.size(), check.fieldsAfter.size());
  int mended = 0;
  for (size_t i = 0; i < rows; ++i) {
    const bool hasBefore = i < check.fieldsBefore.size(), hasAfter = i < check.fieldsAfter.size();
    const std::u16string before = hasBefore ? check.fieldsBefore[i] : u"", after = hasAfter ? check.fieldsAfter[i] : u"";
    std::string note;
    if (!hasAfter) note = "cut by MaxLen";
    else if (!hasBefore) note = "added";
    else if (before != after) note = "mended";
    if (!note.empty()) ++mended;
    table.AddRow({std::to_string(i), i < labels.size() ? ToUtf8(labels[i].label) : labels.empty() ? "" : "(not read)",
                  hasBefore ? "\"" + ToUtf8(before) + "\"" : "", hasAfter ? "\"" + ToUtf8(after) + "\"" : "",
                  i < labels.size() ? ToUtf8(labels[i].unit) : "", note});
  }
  Out(table.Render());
  OutLine();
  OutLine(mended == 0 ? "Nothing was mended." : std::to_string(mended) + " field(s) mended.");
  if (!check.canariesIntact) {
    ErrLine("kovhost: CtlValCompo wrote past the MaxLen + 1 units of the host's buffer");
    return kExitRefused;
  }
  return kExitOk;
}

}  // namespace

Command CheckCommand() {
  return {"check",
          "check and mend a values text for a kind (CtlValCompo), field by field",
          "kovhost check --kind KIND --values TEXT [--lang LANG] [--max-len N]",
          {{"kind", "KIND", "resistor kind: 0-5 or standard, variable, potentiometer, thermistor, varistor, time"},
           {"values", "TEXT", "the values text, one field per parameter, each ending with ';'"},
           {"max-len", "N", "MaxLen of the host's buffer in characters (default 1000)", WholeFrom(0, 100000)},
           LanguageOption()},
          "The fields are in the slot order of the kind's edit form (kovhost catalogue --kind K).\n"
          "examples:\n"
          "  kovhost check --kind standard --values '2.5;0;E12;0;0;0;0;'\n"
          "  kovhost check --kind thermistor --values '4k7;-1;e12;x;10;'\n",
          RunCheck};
}

}  // namespace kovhost
