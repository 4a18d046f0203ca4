// Language look-up for --lang.
#include "kovhost/languages.h"

#include "kovhost/arguments.h"
#include "kovhost/case_folding.h"

namespace kovhost {

namespace {
// Keeps the language table and finds entries in it by code or by typed text. LanguageFromText
// reads a number as a code, which LanguageOfCode looks up, and compares other text with the three
// names of each entry. Both return entries of the one shared table, not copies.
constexpr const wchar_t* kLatin = L"Noto Sans";  // Latin, Cyrillic and Greek
}  // namespace

const std::vector<Language>& Languages() {
  // Built on the first call and kept until the program ends, so pointers and references to its
  // entries stay valid.
  static const std::vector<Language> table = {
      {1, "Arabic", "ar", "العربية", true, L"Noto Sans Arabic"},
      {4, "Chinese", "zh", "中文", false, L"Noto Sans CJK SC"},
      {7, "German", "de", "Deutsch", false, kLatin},
      {9, "English", "en", "English", false, kLatin},
      {10, "Spanish", "es", "Español", false, kLatin},
      {12, "French", "fr", "Français", false, kLatin},
      {13, "Hebrew", "he", "עברית", true, L"Noto Sans Hebrew"},
      {16, "Italian", "it", "Italiano", false, kLatin},
      {17, "Japanese", "ja", "日本語", false, L"Noto Sans CJK JP"},
      {22, "Portuguese", "pt", "Português", false, kLatin},
      {25, "Russian", "ru", "Русский", false, kLatin},
      {33, "Indonesian", "id", "Bahasa Indonesia", false, kLatin},
      {57, "Hindi", "hi", "हिन्दी", false, L"Noto Sans Devanagari"},
  };
  return table;
}

const Language* LanguageOfCode(uint16_t code) {
  for (const Language& l : Languages())
    if (l.code == code) return &l;
  return nullptr;
}

const Language& LanguageFromText(const std::string& text, const std::string& subject) {
  long code = 0;
  // A number is settled by its code alone: 2 matches no entry and goes on to the error below.
  if (ParseInteger(text, code)) {
    // Checked before the cast, which would otherwise wrap 65545 to 9 and choose English.
    if (code >= 0 && code <= 0xFFFF)
      if (const Language* l = LanguageOfCode(static_cast<uint16_t>(code))) return *l;
  } else {
    const std::string wanted = FoldCase(text);
    // The ISO codes are stored in lower case, so only the other two names are folded here.
    for (const Language& l : Languages())
      if (wanted == FoldCase(l.name) || wanted == l.iso || wanted == FoldCase(l.native)) return l;
  }
  std::string choices;
  for (const Language& l : Languages())
    choices += (choices.empty() ? "" : ", ") + std::to_string(l.code) + " " + l.name;
  throw ArgumentError(subject + " '" + text + "': unknown language; allowed: a code, an English or ISO name or the "
                      "language's own name, in any case: " + choices);
}

}  // namespace kovhost
