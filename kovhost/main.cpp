// kovhost: a console host for Kovrim.dll. It loads the plug-in as a circuit-simulation host
// does and shows what the exports give: catalogue, edit forms, value checking, circuit
// elements, transient runs and pictures.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kovhost/command.h"
#include "kovhost/console.h"
#include "kovhost/exit_codes.h"
#include "kovhost/utf8.h"
#include "refhost/crash_exit.h"

using namespace kovhost;

namespace {

const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

bool WantsHelp(const std::string& word) { return word == "--help" || word == "-h" || word == "help"; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  InstallCrashExit();
  PrepareConsole();
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));

  if (words.empty()) {
    Err(GeneralUsage());
    ErrLine("kovhost: no command given");
    return kExitUsage;
  }
  if (WantsHelp(words[0])) {
    if (words.size() > 1) {
      if (const Command* c = FindCommand(words[1])) {
        Out(CommandHelp(*c));
        return kExitOk;
      }
      Err(GeneralUsage());
      ErrLine("kovhost: unknown command '" + words[1] + "'");
      return kExitUsage;
    }
    Out(GeneralUsage());
    return kExitOk;
  }
  const Command* command = FindCommand(words[0]);
  if (!command) {
    Err(GeneralUsage());
    ErrLine("kovhost: unknown command '" + words[0] + "'");
    return kExitUsage;
  }
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  for (const std::string& w : rest) {
    if (w == "--help" || w == "-h") {
      Out(CommandHelp(*command));
      return kExitOk;
    }
  }
  try {
    const Arguments arguments(rest, command->options);
    return command->run(arguments);
  } catch (const ArgumentError& e) {
    Err(CommandHelp(*command));
    ErrLine(std::string("kovhost ") + command->name + ": " + e.what());
    return kExitUsage;
  } catch (const std::exception& e) {
    ErrLine(std::string("kovhost ") + command->name + ": " + e.what());
    return kExitLoadError;
  }
}
