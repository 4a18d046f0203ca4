// Kind names for --kind. The catalogue's names are read from the plug-in itself (GetCompo in
// each language), only when the text is none of kovhost's own names.
#include "kovhost/kinds.h"

#include <vector>

#include "kovhost/arguments.h"
#include "kovhost/case_folding.h"
#include "kovhost/host_session.h"
#include "kovhost/languages.h"
#include "refhost/catalogue_text.h"
#include "refhost/seh.h"
#include "text/utf8.h"

namespace kovhost {

namespace {
const char* const kNames[] = {"standard", "variable", "potentiometer", "thermistor", "varistor", "time"};
const char* const kTitles[] = {"standard resistor", "variable resistor", "potentiometer",
                               "thermistor",        "varistor",          "resistor variable in time"};

// The kind whose catalogue item bears the folded name `wanted` in some language; -1 for none.
int32_t CatalogueKind(const std::string& wanted) {
  HostSession host;
  if (!host.Bind(9) || !host.Require({"GetCompo"})) return -1;
  for (const Language& language : Languages()) {
    std::u16string text;
    if (refhost::Refused([&] { text = refhost::CatalogueText(host.Plugin(), language.code); })) continue;
    const std::vector<std::u16string> entries = refhost::CatalogueEntries(text);
    for (size_t i = 1; i < entries.size() && i <= 6; ++i)  // entry 0 is the page
      if (entries[i].size() > 1 && FoldCase(text::ToUtf8(entries[i].substr(1))) == wanted) return static_cast<int32_t>(i - 1);
  }
  return -1;
}

}  // namespace

int32_t KindFromText(const std::string& text) {
  long n = 0;
  if (ParseInteger(text, n) && n >= 0 && n <= 5) return static_cast<int32_t>(n);
  const std::string wanted = FoldCase(text);
  for (int32_t k = 0; k < 6; ++k)
    if (wanted == kNames[k]) return k;
  if (wanted == "timevariable" || wanted == "time-variable") return 5;
  if (!wanted.empty())
    if (const int32_t k = CatalogueKind(wanted); k >= 0) return k;
  throw ArgumentError("--kind '" + text +
                      "': unknown kind; allowed: 0 standard, 1 variable, 2 potentiometer, 3 thermistor, "
                      "4 varistor or 5 time, or a catalogue name in any of its languages (kovhost catalogue "
                      "--lang LANG shows them); names in any case");
}

const char* KindName(int32_t kind) {
  if (kind >= 0 && kind <= 5) return kTitles[kind];
  return "other kind";
}

}  // namespace kovhost
