// The printable documentation of the module, one line per PrintCompo call: a heading made
// of the catalogue's page entry, one line per item entry, then the identity line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/refusal.h"
#include "kovrim.h"

namespace kovrim {

// The same in every language: only the page name after it is localized.
inline constexpr std::u16string_view kHeadingPrefix = u"Components Kovrim: ";

// PrintCompo fetches the catalogue text with this limit, so it has at most 299999 characters.
inline constexpr int32_t kCatalogueFetchLimit = 300000;

// The first `maxLen` characters of `text`; none when `maxLen` is 0 or less.
std::u16string_view KeepFirst(std::u16string_view text, int32_t maxLen);

// Every entry that ends with ";" becomes a line: the text after its one-character marker
// ("P" or "I") up to the ";". The first is the heading: prefix, entry and ":". A last piece
// without ";" is no line.
struct DocumentationLine {
  std::u16string_view prefix;  // kHeadingPrefix on the heading, else empty
  std::u16string_view entry;
  std::u16string_view suffix;  // ":" on the heading, else empty
};
size_t CountDocumentationLines(std::u16string_view catalogue);
// Line `index` (below CountDocumentationLines) as views into the catalogue text.
DocumentationLine DocumentationLineAt(std::u16string_view catalogue, size_t index);
std::vector<std::u16string> SplitDocumentationLines(std::u16string_view catalogue);

// The host's buffers of one PrintCompo call.
struct DocumentationOutputs {
  char16_t* dest;          // the line, null-terminated, at most maxLen - 1 characters
  TExtended* lineValueA;   // -1.0 on the heading, 0.0 on the other lines
  TExtended* lineValueB;   // -1.0 on every line
  uint8_t* endFlag;        // 1 once the asked line lies past the identity line
};

// One PrintCompo call on the fetched catalogue text: line `line` of the lines of its first
// `maxLen` characters, the identity line right after them, the end flag past that. A negative
// line, or a line to write with `maxLen` below 1, is refused before anything is written.
Refusal PrintDocumentationLine(std::u16string_view catalogue, int32_t maxLen, int32_t line,
                               std::u16string_view identityLine, const DocumentationOutputs& out);

}  // namespace kovrim
