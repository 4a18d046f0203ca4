// The bench's scripts: one action per line, words separated by blanks, "#" starts a comment;
// on the command line: --script FILE, or --do "ACTION | ACTION ...". Actions() lists them.
#pragma once

#include <string>
#include <vector>

namespace workbench {

struct ScriptLine {
  int number = 0;                  // 1-based, for messages
  std::string text;                // as written, without comment and outer blanks
  std::vector<std::string> words;  // split at blanks
  // The text after the first `count` words (for `type`, whose text may hold blanks).
  std::string After(size_t count) const;
};

std::vector<ScriptLine> ParseScript(const std::string& text, char separator = '\n');

struct ActionHelp {
  const char* usage;  // "place ITEM X Y"
  const char* what;
};
// Every action the bench takes, in the order --help shows them.
const std::vector<ActionHelp>& Actions();
// The actions as lines for --help: usage, then what it does.
std::string ActionsText();

}  // namespace workbench
