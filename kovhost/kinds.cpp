// Kind names for --kind.
#include "kovhost/kinds.h"

#include "kovhost/arguments.h"
#include "kovhost/case_folding.h"

namespace kovhost {

namespace {
const char* const kNames[] = {"standard", "variable", "potentiometer", "thermistor", "varistor", "time"};
const char* const kTitles[] = {"standard resistor", "variable resistor", "potentiometer",
                               "thermistor",        "varistor",          "resistor variable in time"};
}  // namespace

int32_t KindFromText(const std::string& text) {
  long n = 0;
  if (ParseInteger(text, n) && n >= 0 && n <= 5) return static_cast<int32_t>(n);
  const std::string wanted = FoldCase(text);
  for (int32_t k = 0; k < 6; ++k)
    if (wanted == kNames[k]) return k;
  if (wanted == "timevariable" || wanted == "time-variable") return 5;
  throw ArgumentError("--kind '" + text +
                      "': unknown kind; allowed: 0 standard, 1 variable, 2 potentiometer, 3 thermistor, "
                      "4 varistor or 5 time (names in any case)");
}

const char* KindName(int32_t kind) {
  if (kind >= 0 && kind <= 5) return kTitles[kind];
  return "other kind";
}

}  // namespace kovhost
