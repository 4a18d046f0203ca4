// A kovhost command: its name, what it does, its options and the function that runs it.
#pragma once

#include <string>
#include <vector>

#include "kovhost/arguments.h"

namespace kovhost {

struct Command {
  const char* name;
  const char* summary;   // one line for the command list
  const char* synopsis;  // "kovhost NAME ..." line
  std::vector<Option> options;
  const char* details;   // further lines of its --help (examples); may be empty
  int (*run)(const Arguments&);
  // An option that may also be written as the first word without its name (net's netlist).
  const char* operand = nullptr;
};

Command CatalogueCommand();
Command CheckCommand();
Command ElementsCommand();
Command RunCommand();
Command PicturesCommand();
Command LanguagesCommand();
Command NetCommand();

// kovhost --version: kovhost's version and the plug-in's identity strings.
int ShowVersions();

const std::vector<Command>& Commands();
std::string CommandHelp(const Command& command);
std::string GeneralUsage();

}  // namespace kovhost
