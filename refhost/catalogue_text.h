// What a host shows of the plug-in's catalogue: the catalogue text of a language, the
// documentation lines handed out by PrintCompo until its end flag, and the identity strings.
#pragma once

#include <string>
#include <vector>

#include "refhost/plugin.h"

namespace refhost {

// GetCompo's text in `lang`, with room for `maxLen` - 1 characters.
std::u16string CatalogueText(const Plugin& plugin, uint16_t lang, int32_t maxLen = 4096);
// The entries of a catalogue text: each piece ending with ";", its marker ("P" or "I") first.
std::vector<std::u16string> CatalogueEntries(const std::u16string& text);

struct DocumentationLine {
  std::u16string text;
  long double valueA;  // LineValueA as PrintCompo left it
  long double valueB;  // LineValueB
};

// PrintCompo's lines 0, 1, 2 and so on in `lang`, until EndFlag comes back 1 (at most
// `maxLines`, against a plug-in that never ends).
std::vector<DocumentationLine> DocumentationLines(const Plugin& plugin, uint16_t lang,
                                                  int32_t maxLen = 4096, int32_t maxLines = 1000);

struct IdentityTexts {
  std::string description;
  std::string author;
  std::string version;
  std::string webAddress;
  std::string moduleName;
};

// The five identity strings, each asked with maximum length 255.
IdentityTexts IdentityOf(const Plugin& plugin);

}  // namespace refhost
