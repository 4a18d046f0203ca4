// kovhost elements: the circuit elements that InitParCompo writes for an instance of a kind,
// as the host sees them before a run.
#include "kovhost/command.h"
#include "kovhost/command_instance.h"
#include "kovhost/console.h"
#include "kovhost/element_quantities.h"
#include "kovhost/exit_codes.h"
#include "kovhost/host_session.h"
#include "kovhost/instance_setup.h"
#include "kovhost/kinds.h"
#include "kovhost/language_option.h"
#include "kovhost/text_table.h"
#include "refhost/elements_table.h"
#include "text/utf8.h"

namespace kovhost {

namespace {

// Builds one instance from a kind and a values text, has InitParCompo write its elements and
// prints them twice: as the raw element table and, for kinds with known quantities, as a table of
// their meaning. PrepareInstance must succeed first, as its record is what EmitInstance hands to
// the plug-in. The instance is shown before the strict check and the emission, so the user sees
// what happened to the fields even when the command stops there.
int RunElements(const Arguments& arguments) {
  const int32_t kind = KindFromText(*arguments.Text("kind"));
  const Language& language = ChosenLanguage(arguments);
  // The option's declaration limits it to 0-65535, so the narrowing to 16 bits keeps the value;
  // the same holds for the counter.
  const uint16_t slot = static_cast<uint16_t>(arguments.Integer("slot", 0));
  const uint16_t counter = static_cast<uint16_t>(arguments.Integer("counter", 0));
  const std::u16string values = text::FromUtf8(arguments.TextOr("values", ""));

  HostSession host;
  if (const int status = OpenHost(host, language.code, {"InitParCompo"})) return status;
  const PreparedInstance instance = PrepareInstance(host, kind, values, language.code);
  if (instance.status) return instance.status;
  ShowInstance("Instance " + InstanceName(instance.record) + ", kind " + std::to_string(kind) + " (" + KindName(kind) + ")",
               instance);
  // Has to stand before EmitInstance, because the message promises that no element is written.
  if (arguments.Has("strict"))
    if (const int status = StrictStatus("kovhost elements", instance.outcomes, "no element is written")) return status;
  // The last argument is computed in 32 bits, so slot 65535 gives 65539 instead of wrapping round
  // to 3.
  const refhost::EmittedElements emitted =
      refhost::EmitInstance(host.Plugin(), instance.record, slot, counter, static_cast<int32_t>(slot) + 4);
  host.ShowReports();
  if (emitted.refusal) {
    ReportRefusal("InitParCompo", emitted.refusal);
    return kExitRefused;
  }
  // Only a result of 1 counts as success; other values end the command without a table, even
  // though the call itself was not refused.
  if (emitted.result != 1) {
    ErrLine("kovhost: InitParCompo returned " + std::to_string(emitted.result) + " (an error was reported)");
    return kExitUnavailable;
  }
  OutLine("InitParCompo from slot " + std::to_string(slot) + ", counter " + std::to_string(counter) + ": " +
          std::to_string(emitted.elements.size()) + (emitted.elements.size() == 1 ? " element" : " elements") + "; slot variable now " + std::to_string(emitted.slotAfter) +
          ", counter " + std::to_string(emitted.counterAfter));
  OutLine();
  Out(refhost::FormatElementTable(emitted));
  const std::vector<ElementQuantity>& quantities = QuantitiesOfKind(kind);
  // Without quantities for the kind, or without elements, the second table would have nothing to
  // show, and the command has still succeeded.
  if (quantities.empty() || emitted.elements.empty()) return kExitOk;
  // The columns depend on the kind: the slot, then one per quantity. The rows below walk the same
  // list in the same order, which keeps cells under their headings.
  std::vector<TextTable::Column> columns = {{"slot", TextTable::Align::Right}};
  for (const ElementQuantity& q : quantities) columns.push_back({q.name, TextTable::Align::Right});
  TextTable table(columns);
  for (size_t i = 0; i < emitted.elements.size(); ++i) {
    // Elements take consecutive slots: with firstSlot 8, the second element is shown as slot 9.
    std::vector<std::string> cells = {std::to_string(emitted.firstSlot + i)};
    for (const ElementQuantity& q : quantities) cells.push_back(QuantityText(q, emitted.elements[i]));
    table.AddRow(cells);
  }
  OutLine();
  OutLine("The values in the elements, by their meaning:");
  Out(table.Render());
  return kExitOk;
}

}  // namespace

Command ElementsCommand() {
  return {"elements",
          "the circuit elements of an instance of a kind (InitParCompo) as a table",
          "kovhost elements --kind KIND [--values TEXT] [--slot S] [--counter C] [--lang LANG] [--strict]",
          {KindOption(),
           ValuesOption(),
           StrictOption("exit with 1, writing no element, when a field was replaced by its default or cut off"),
           {"slot", "S", "element slot of the first element (default 0)", WholeFrom(0, 65535)},
           {"counter", "C", "the host's element counter before the call (default 0)", WholeFrom(0, 65535)},
           LanguageOption()},
          "examples:\n  kovhost elements --kind potentiometer --values '10k;0.5;E12;25;false;'\n",
          RunElements};
}

}  // namespace kovhost
