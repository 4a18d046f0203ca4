// The thirteen languages of the plug-in's texts, by Windows primary language identifier, and
// how a user names them on the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovhost {

struct Language {
  uint16_t code;       // Windows primary language identifier
  const char* name;    // English name
  const char* iso;     // two-letter ISO 639-1 code
  const char* native;  // the language's own name
  bool rightToLeft;
  const wchar_t* font;  // a face that writes the language's script (the Noto fonts)
};

const std::vector<Language>& Languages();

// A code ("12"), an English name ("French"), an ISO code ("fr") or the native name
// ("Français"), names in any case with the platform's Unicode case folding. Throws
// ArgumentError naming the choices when nothing matches; the message starts with `subject`
// (the option or the action that took the text).
const Language& LanguageFromText(const std::string& text, const std::string& subject = "--lang");
const Language* LanguageOfCode(uint16_t code);

}  // namespace kovhost
