// kovhost catalogue: what a host shows of the plug-in in one language: the catalogue page and
// its six items, the edit form of each kind, and the printable documentation lines.
#include <string>
#include <vector>

#include "kovhost/command.h"
#include "kovhost/console.h"
#include "kovhost/exit_codes.h"
#include "kovhost/host_session.h"
#include "kovhost/kinds.h"
#include "kovhost/language_option.h"
#include "kovhost/text_table.h"
#include "refhost/catalogue_text.h"
#include "refhost/descriptor.h"
#include "refhost/seh.h"
#include "text/utf8.h"

namespace kovhost {

namespace {

// Prints what the plug-in offers in one language as up to three sections, each a function that
// requires its export, makes the plug-in call inside Refused and turns a nonzero refusal into an
// exit code. RunCatalogue binds the session first, since the sections all work through it. The
// catalogue section must come before the edit forms: it fills itemNames, which the forms read by
// kind number for their headings. The sections do not stop one another, and the first status other
// than kExitOk becomes the result.
const char* TypeName(const std::u16string& code) {
  if (code == u"ft") return "number";
  if (code == u"st") return "text";
  if (code == u"bt") return "truth value";
  return "other";
}

int ShowCatalogue(HostSession& host, uint16_t lang, std::vector<std::u16string>& itemNames) {
  if (!host.Require({"GetCompo"})) return kExitUnavailable;
  std::u16string text;
  const uint32_t refusal = refhost::Refused([&] { text = refhost::CatalogueText(host.Plugin(), lang); });
  if (refusal) {
    ReportRefusal("GetCompo", refusal);
    return kExitRefused;
  }
  OutLine("Catalogue text (GetCompo):");
  OutLine("  " + text::ToUtf8(text));
  const std::vector<std::u16string> entries = refhost::CatalogueEntries(text);
  TextTable table({{"entry", TextTable::Align::Right}, {"marker"}, {"kind"}, {"name"}});
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::u16string& e = entries[i];
    // The first UTF-16 unit of an entry is its marker and the rest its name, so an entry of one
    // unit has a marker and an empty name.
    const std::string marker = e.empty() ? "" : text::ToUtf8(e.substr(0, 1));
    const std::string name = e.size() > 1 ? text::ToUtf8(e.substr(1)) : "";
    // Entry 0 is the page itself, so kinds lag the entry number by one: entry 4 is kind 3.
    const std::string kind = i == 0 ? "page" : std::to_string(i - 1);
    // A nameless item still adds an empty string; skipping it would shift the later names onto the
    // wrong kinds in ShowForms.
    if (i > 0) itemNames.push_back(e.size() > 1 ? e.substr(1) : u"");
    table.AddRow({std::to_string(i), marker, kind, name});
  }
  OutLine();
  Out(table.Render());
  return kExitOk;
}

int ShowForms(HostSession& host, uint16_t lang, const std::vector<std::u16string>& itemNames, int onlyKind) {
  if (!host.Require({"GetValCompo"})) return kExitUnavailable;
  for (int32_t kind = 0; kind < 6; ++kind) {
    if (onlyKind >= 0 && kind != onlyKind) continue;
    // One zeroed unit more than the 4096 the plug-in is told of, so text that fills all 4096 still
    // ends in a zero when it is read as a string below.
    std::vector<wchar_t> buffer(4097, L'\0');
    auto get = host.Api().GetValCompo;
    const uint32_t refusal = refhost::Refused([&] { get(buffer.data(), 4096, kind, lang); });
    // A refusal ends the loop: forms already printed stay, and the later kinds are not asked for.
    if (refusal) {
      ReportRefusal("GetValCompo", refusal);
      return kExitRefused;
    }
    const std::u16string text(reinterpret_cast<const char16_t*>(buffer.data()));
    // The list is empty when the catalogue section failed before reading its entries; the heading
    // then shows the kind's number and KindName alone.
    const std::string item = static_cast<size_t>(kind) < itemNames.size() ? text::ToUtf8(itemNames[kind]) : "";
    OutLine();
    OutLine("Edit form of kind " + std::to_string(kind) + " (" + KindName(kind) + (item.empty() ? "" : ", \"" + item + "\"") + "), GetValCompo:");
    TextTable table({{"slot", TextTable::Align::Right}, {"label"}, {"type"}, {"default"}, {"unit"}});
    int slot = 0;
    for (const refhost::DescriptorRow& row : refhost::ParseDescriptor(text))
      table.AddRow({std::to_string(slot++), text::ToUtf8(row.label), TypeName(row.type) + std::string(" (") + text::ToUtf8(row.type) + ")",
                    text::ToUtf8(row.defaultValue), text::ToUtf8(row.unit)});
    Out(table.Render());
  }
  return kExitOk;
}

int ShowDocumentation(HostSession& host, uint16_t lang) {
  if (!host.Require({"PrintCompo"})) return kExitUnavailable;
  std::vector<refhost::DocumentationLine> lines;
  const uint32_t refusal = refhost::Refused([&] { lines = refhost::DocumentationLines(host.Plugin(), lang); });
  if (refusal) {
    ReportRefusal("PrintCompo", refusal);
    return kExitRefused;
  }
  OutLine();
  OutLine("Documentation lines (PrintCompo):");
  TextTable table({{"line", TextTable::Align::Right}, {"text"}});
  for (size_t i = 0; i < lines.size(); ++i) table.AddRow({std::to_string(i), text::ToUtf8(lines[i].text)});
  Out(table.Render());
  return kExitOk;
}

int RunCatalogue(const Arguments& arguments) {
  const Language& language = ChosenLanguage(arguments);
  // -1 means no filter, as ShowForms compares kinds only when onlyKind is 0 or more.
  const int onlyKind = arguments.Has("kind") ? KindFromText(*arguments.Text("kind")) : -1;
  const bool noForms = arguments.Has("no-forms"), noDocs = arguments.Has("no-docs");
  HostSession host;
  if (!host.Bind(language.code)) return kExitUnavailable;
  OutLine(std::string("Language ") + std::to_string(language.code) + " " + language.name + " (" + language.native + ")" +
          (language.rightToLeft ? ", written right to left" : ""));
  OutLine();
  std::vector<std::u16string> itemNames;
  int status = ShowCatalogue(host, language.code, itemNames);
  if (!noForms) {
    // Runs even after a failed catalogue section. If that one gave kExitRefused and the forms
    // succeed, kExitRefused is still what the command returns.
    const int s = ShowForms(host, language.code, itemNames, onlyKind);
    if (status == kExitOk) status = s;
  }
  if (!noDocs) {
    const int s = ShowDocumentation(host, language.code);
    if (status == kExitOk) status = s;
  }
  return status;
}

}  // namespace

Command CatalogueCommand() {
  return {"catalogue",
          "the catalogue of a language: page, six items, edit forms and documentation lines",
          "kovhost catalogue [--lang LANG] [--kind KIND] [--no-forms] [--no-docs]",
          {LanguageOption(),
           {"kind", "KIND", "show the edit form of this kind only (0-5 or a name)"},
           {"no-forms", nullptr, "leave out the edit forms"},
           {"no-docs", nullptr, "leave out the documentation lines"}},
          "examples:\n  kovhost catalogue --lang fr\n  kovhost catalogue --lang Arabic --kind thermistor\n",
          RunCatalogue};
}

}  // namespace kovhost
