// kovhost: a console host for Kovrim.dll. It loads the plug-in as a circuit-simulation host
// does and shows what the exports give: catalogue, edit forms, value checking, circuit
// elements, transient runs and pictures.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kovhost/command.h"
#include "kovhost/console.h"
#include "kovhost/dll_loading.h"
#include "kovhost/exit_codes.h"
#include "refhost/crash_exit.h"
#include "text/utf8.h"

using namespace kovhost;

namespace {

const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

bool WantsHelp(const std::string& word) { return word == "--help" || word == "-h" || word == "help"; }

// An argument fault: one line that names it, one line that points to the help.
int UsageFault(const std::string& where, const std::string& fault, const std::string& helpCommand) {
  ErrLine(where + ": " + fault);
  ErrLine("see " + helpCommand + " --help");
  return kExitUsage;
}

int UnknownCommand(const std::string& word) {
  std::string names;
  for (const Command& c : Commands()) names += (names.empty() ? "" : ", ") + std::string(c.name);
  return UsageFault("kovhost", "unknown command '" + word + "'; allowed: " + names, "kovhost");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  InstallCrashExit();
  PrepareConsole();
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(text::ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));

  if (words.empty()) {
    Err(GeneralUsage());
    ErrLine("kovhost: no command given");
    return kExitUsage;
  }
  try {
    if (words[0] == "--version" || words[0] == "-V" || words[0] == "version") return ShowVersions();
    if (WantsHelp(words[0])) {
      if (words.size() > 1) {
        if (const Command* c = FindCommand(words[1])) {
          Out(CommandHelp(*c));
          return kExitOk;
        }
        return UnknownCommand(words[1]);
      }
      Out(GeneralUsage());
      return kExitOk;
    }
  } catch (const LoadError& e) {
    ErrLine(std::string("kovhost: ") + e.what());
    return kExitLoadError;
  }
  const Command* command = FindCommand(words[0]);
  if (!command) return UnknownCommand(words[0]);
  std::vector<std::string> rest(words.begin() + 1, words.end());
  if (command->operand && !rest.empty() && rest[0].rfind("--", 0) != 0)
    rest.insert(rest.begin(), std::string("--") + command->operand);
  for (const std::string& w : rest) {
    if (w == "--help" || w == "-h") {
      Out(CommandHelp(*command));
      return kExitOk;
    }
  }
  const std::string where = std::string("kovhost ") + command->name;
  try {
    const Arguments arguments(rest, command->options);
    return command->run(arguments);
  } catch (const ArgumentError& e) {
    return UsageFault(where, e.what(), where);
  } catch (const LoadError& e) {
    ErrLine(where + ": " + e.what());
    return kExitLoadError;
  } catch (const std::exception& e) {  // a fault of kovhost itself, not of the DLLs' loading
    ErrLine(where + ": internal fault: " + e.what());
    return kExitCrashed;
  }
}
