// The bench's scripts: one action per line, words separated by blanks, "#" starts a comment.
//   place ITEM X Y        an instance of palette item ITEM (0-5) at canvas point X Y
//   select NAME           select an instance (Res1)
//   open NAME             its edit form
//   type ROW TEXT         TEXT into row ROW of the open form (TEXT may be empty)
//   ok | close            OK (CtlValCompo, values stored) | close the form
//   slide NAME POS        move the instance's on-screen control to POS
//   lang LANGUAGE         switch the language (code, English name, ISO code, own name)
//   mathlib off|on        bind again without the math library, or with it
//   run NAME SOURCE [rs=OHMS] [dt=S] [steps=N]   a transient run; SOURCE as kovhost run's
//   remove NAME           remove the instance (its symbol given back)
//   shot FILE.png         a screenshot of the window
//   state FILE            the bench's state, key=value lines
//   quit
// On the command line: --script FILE, or --do "ACTION | ACTION ...".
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

}  // namespace workbench
