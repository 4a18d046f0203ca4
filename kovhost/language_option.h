// The --lang option shared by the commands that fetch texts.
#pragma once

#include "kovhost/arguments.h"
#include "kovhost/languages.h"

namespace kovhost {

inline Option LanguageOption() {
  return {"lang", "LANG", "language: a code (12), a name (French, fr, Français); default English"};
}
// English when the option is absent.
inline const Language& ChosenLanguage(const Arguments& arguments) {
  return LanguageFromText(arguments.TextOr("lang", "9"));
}

}  // namespace kovhost
