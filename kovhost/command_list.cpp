// The list of commands and the usage texts built from it.
#include "kovhost/command.h"

namespace kovhost {

// Gathers the commands into one list and builds the help texts from it, so a command added here
// also appears in GeneralUsage. The list is made on the first call and kept, which lets callers
// hold the reference.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {CatalogueCommand(), CheckCommand(), ElementsCommand(),
                                                RunCommand(),       NetCommand(),      PicturesCommand(),
                                                LanguagesCommand()};
  return commands;
}

std::string CommandHelp(const Command& command) {
  std::string out = std::string("usage: ") + command.synopsis + "\n\n" + command.summary + "\n";
  // A command without options, such as languages, gets no options heading but still the --help
  // line.
  if (!command.options.empty()) out += "\noptions:\n" + OptionUsage(command.options);
  out += "  --help                show this help\n";
  // The pointer is tested before its first character is read, so details may be null or empty.
  if (command.details && *command.details) out += std::string("\n") + command.details;
  return out;
}

std::string GeneralUsage() {
  std::string out =
      "usage: kovhost COMMAND [OPTIONS]\n"
      "\n"
      "A console host for Kovrim.dll: it loads the plug-in and numlib.dll from its own folder\n"
      "and drives the exports as a circuit-simulation host does.\n"
      "\n"
      "commands:\n";
  for (const Command& c : Commands()) {
    std::string name = std::string("  ") + c.name;
    // Pads the name so the summaries line up: "  catalogue" has 11 characters and gains 3 blanks.
    // A name of more than 12 characters would be cut.
    name.resize(14, ' ');
    out += name + c.summary + "\n";
  }
  out +=
      "\n"
      "kovhost COMMAND --help shows the options of a command; kovhost --version the versions\n"
      "of kovhost and the plug-in. Numbers take the engineering notation of the values text\n"
      "(4k7, 10m, 2e-3); kind and language names may be written in any case.\n"
      "exit codes: 0 done, 1 check --strict replaced a field by its default, 2 bad arguments,\n"
      "3 an export is missing, 4 the solver did not converge, 5 a file could not be written,\n"
      "6 the plug-in refused a call, 7 the DLLs could not be loaded.\n";
  return out;
}

}  // namespace kovhost
