// Language look-up for --lang.
#include "kovhost/languages.h"

#include "kovhost/arguments.h"
#include "kovhost/case_folding.h"

namespace kovhost {

const std::vector<Language>& Languages() {
  static const std::vector<Language> table = {
      {1, "Arabic", "ar", "العربية", true},
      {4, "Chinese", "zh", "中文", false},
      {7, "German", "de", "Deutsch", false},
      {9, "English", "en", "English", false},
      {10, "Spanish", "es", "Español", false},
      {12, "French", "fr", "Français", false},
      {13, "Hebrew", "he", "עברית", true},
      {16, "Italian", "it", "Italiano", false},
      {17, "Japanese", "ja", "日本語", false},
      {22, "Portuguese", "pt", "Português", false},
      {25, "Russian", "ru", "Русский", false},
      {33, "Indonesian", "id", "Bahasa Indonesia", false},
      {57, "Hindi", "hi", "हिन्दी", false},
  };
  return table;
}

const Language* LanguageOfCode(uint16_t code) {
  for (const Language& l : Languages())
    if (l.code == code) return &l;
  return nullptr;
}

const Language& LanguageFromText(const std::string& text) {
  long code = 0;
  if (ParseInteger(text, code)) {
    if (code >= 0 && code <= 0xFFFF)
      if (const Language* l = LanguageOfCode(static_cast<uint16_t>(code))) return *l;
  } else {
    const std::string wanted = FoldCase(text);
    for (const Language& l : Languages())
      if (wanted == FoldCase(l.name) || wanted == l.iso || wanted == FoldCase(l.native)) return l;
  }
  std::string choices;
  for (const Language& l : Languages())
    choices += (choices.empty() ? "" : ", ") + std::to_string(l.code) + " " + l.name;
  throw ArgumentError("--lang '" + text + "': unknown language; allowed: a code, an English or ISO name or the "
                      "language's own name, in any case: " + choices);
}

}  // namespace kovhost
