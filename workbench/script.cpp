// Splitting a script into actions.
#include "workbench/script.h"

#include <sstream>

namespace workbench {

namespace {

// Turns script text into numbered lines of words, and keeps the table of actions from which the
// help text is laid out. ParseScript cuts the text at a separator, drops comments, trims with Trim
// and splits at blanks; ScriptLine::After goes back to the trimmed text for arguments that may
// hold blanks themselves. Verbs are not checked here, so a line with an unknown one is parsed like
// the others.
std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

// Each round skips blanks and then one word, so `at` ends just behind the last counted word.
// Blanks inside the rest are kept: for "type 2 a  b", After(2) gives "a  b". When no more follows,
// as in "type 2", the result is empty.
std::string ScriptLine::After(size_t count) const {
  size_t at = 0;
  for (size_t w = 0; w < count; ++w) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos) return "";
    at = text.find_first_of(" \t", at);
    if (at == std::string::npos) return "";
  }
  const size_t start = text.find_first_not_of(" \t", at);
  return start == std::string::npos ? "" : text.substr(start);
}

std::vector<ScriptLine> ParseScript(const std::string& text, char separator) {
  std::vector<ScriptLine> lines;
  std::string piece;
  std::istringstream in(text);
  int number = 0;
  while (std::getline(in, piece, separator)) {
    // Counted before empty pieces are dropped, so a message names the line as it stands in the
    // script file.
    ++number;
    // The first "#" ends the text wherever it stands, also inside a word: "new#1" becomes "new".
    const size_t hash = piece.find('#');
    if (hash != std::string::npos) piece.erase(hash);
    ScriptLine line;
    line.number = number;
    line.text = Trim(piece);
    std::istringstream words(line.text);
    for (std::string w; words >> w;) line.words.push_back(w);
    // Blank and comment-only pieces are left out, so a returned line has at least one word;
    // BenchWindow::Perform relies on this when it reads words[0].
    if (!line.words.empty()) lines.push_back(line);
  }
  return lines;
}

// Built at the first call and kept, so the reference stays valid. Perform does not read this
// table: a new action needs a branch there as well as its entry here.
const std::vector<ActionHelp>& Actions() {
  static const std::vector<ActionHelp> actions = {
      {"place ITEM X Y", "an instance of the plug-in's palette item ITEM (0-5) at canvas point X Y: Res1, Res2, ..."},
      {"part V|I|R|C|L X Y", "a host part (voltage or current source, resistor, capacitor, inductor): V1, R1, ..."},
      {"ground X Y", "a ground symbol: GND1, GND2, ..."},
      {"wire A B", "a wire from A to B; each a connection point NAME:POINT (Res1:0, V1:1, GND1) or a wire wN"},
      {"remove NAME|wN", "remove a part (its wires with it) or a wire (and the wires ending on it)"},
      {"probe wN|NAME", "probe (or stop probing) a wire's node voltage, or a part's current (and an instance's power and temperature)"},
      {"select NAME", "select a part (the on-screen control shows for Res1, Res2, ...)"},
      {"edit NAME", "its edit form"},
      {"type ROW TEXT", "TEXT into row ROW of the open form (TEXT may be empty)"},
      {"ok | close", "OK (CtlValCompo, values stored; the form stays open when it mended) | close the form"},
      {"slide NAME POS", "move the instance's on-screen control to POS; during a run the circuit follows from its next point"},
      {"lang LANGUAGE", "switch the language (code, English name, ISO code or its own name)"},
      {"mathlib off|on", "bind again without the math library (to see its reports), or with it"},
      {"run [dt=S] [stop=S] [fixed=true|false] [pause=N]",
       "run the circuit's analysis through the engine of kovhost net; dt, stop and fixed make it .tran dt stop [fixed]; pause=N waits after N points"},
      {"run form", "the run form, as Circuit > Run opens it: its rows take type, its Start ok"},
      {"continue [N]", "go on with a paused run (for N more points)"},
      {"click X Y [shift]", "a click on the canvas as the mouse makes it (with Shift: a probe)"},
      {"key delete|escape", "a key on the canvas: remove the selected part or wire | drop a wire's start"},
      {"new", "an empty canvas"},
      {"save [--replace] FILE.cir", "save the circuit as a netlist of kovhost net, the placement in *@ lines; over an existing file other than the canvas's own only with --replace"},
      {"open FILE.cir", "open a netlist; one without placement is laid out on a grid"},
      {"shot FILE.png", "a screenshot of the window's client area"},
      {"state FILE", "the bench's state as key=value lines, for tests"},
      {"quit", "close the bench"},
  };
  return actions;
}

std::string ActionsText() {
  std::string text;
  for (const ActionHelp& a : Actions()) {
    std::string usage = std::string("  ") + a.usage;
    // Descriptions start at column 46. "  new" has 5 characters and gets 41 blanks; a usage of 46
    // or more leaves no gap, so its description moves to the next line.
    usage += usage.size() < 46 ? std::string(46 - usage.size(), ' ') : "\n" + std::string(46, ' ');
    text += usage + a.what + "\n";
  }
  return text;
}

}  // namespace workbench
