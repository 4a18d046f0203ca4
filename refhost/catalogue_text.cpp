// Fetching the catalogue, documentation and identity texts through the exports.
#include "refhost/catalogue_text.h"

#include <cstdint>

#include "refhost/values_check.h"

namespace refhost {

// The catalogue's entries end with ';' as the fields of a values text do.
std::vector<std::u16string> CatalogueEntries(const std::u16string& text) { return SplitFields(text); }

std::u16string CatalogueText(const Plugin& plugin, uint16_t lang, int32_t maxLen) {
  // The extra zeroed unit keeps the text terminated even if the call fills all maxLen units; the
  // string then ends at the first zero.
  std::vector<wchar_t> buffer(static_cast<size_t>(maxLen) + 1, L'\0');
  plugin.Api().GetCompo(buffer.data(), maxLen, lang, 0);
  return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()));
}

std::vector<DocumentationLine> DocumentationLines(const Plugin& plugin, uint16_t lang,
                                                  int32_t maxLen, int32_t maxLines) {
  std::vector<DocumentationLine> lines;
  std::vector<wchar_t> buffer(static_cast<size_t>(maxLen) + 1, L'\0');
  for (int32_t line = 0; line < maxLines; ++line) {
    TExtended a{}, b{};
    uint8_t endFlag = 0;
    // The buffer is reused, so without this a call that writes nothing would repeat the previous
    // line's text.
    buffer[0] = L'\0';
    plugin.Api().PrintCompo(0, buffer.data(), maxLen, line, lang, 0, &a, &b, &endFlag, 0);
    if (endFlag == 1) break;
    lines.push_back({std::u16string(reinterpret_cast<const char16_t*>(buffer.data())),
                     GetExtended(a), GetExtended(b)});
  }
  return lines;
}

namespace {
// Byte 0 holds the length and the characters follow without a terminator: 3, 'a', 'b', 'c' gives
// "abc".
std::string FromShortString(const uint8_t (&buffer)[256]) {
  return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
}
}  // namespace

IdentityTexts IdentityOf(const Plugin& plugin) {
  uint8_t description[256] = {}, author[256] = {}, version[256] = {}, address[256] = {},
          module[256] = {};
  // 255 is the most a length byte can express, and with that byte it fills the 256-byte buffers
  // exactly.
  plugin.Api().Identity(description, 255, author, 255, version, 255, address, 255, module, 255);
  return {FromShortString(description), FromShortString(author), FromShortString(version),
          FromShortString(address), FromShortString(module)};
}

}  // namespace refhost
