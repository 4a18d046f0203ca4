// kovhost languages: the thirteen languages and their codes, for --lang.
#include "kovhost/command.h"
#include "kovhost/console.h"
#include "kovhost/exit_codes.h"
#include "kovhost/languages.h"
#include "kovhost/text_table.h"

namespace kovhost {

namespace {

// Prints the table of languages from Languages(), one row for each in the order of that list. It
// takes no options and opens no host session, so the plug-in need not be loaded, and it returns
// kExitOk.
int RunLanguages(const Arguments&) {
  TextTable table({{"code", TextTable::Align::Right}, {"language"}, {"iso"}, {"own name"}, {"direction"}});
  for (const Language& l : Languages())
    table.AddRow({std::to_string(l.code), l.name, l.iso, l.native, l.rightToLeft ? "right to left" : "left to right"});
  Out(table.Render());
  return kExitOk;
}

}  // namespace

Command LanguagesCommand() {
  return {"languages", "list the thirteen languages of the plug-in's texts and their codes",
          "kovhost languages", {}, "", RunLanguages};
}

}  // namespace kovhost
