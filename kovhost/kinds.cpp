// Kind names for --kind.
#include "kovhost/kinds.h"

#include "kovhost/arguments.h"

namespace kovhost {

namespace {
const char* const kNames[] = {"standard", "variable", "potentiometer", "thermistor", "varistor", "time"};
const char* const kTitles[] = {"standard resistor", "variable resistor", "potentiometer",
                               "thermistor",        "varistor",          "resistor variable in time"};
}  // namespace

int32_t KindFromText(const std::string& text) {
  long n = 0;
  if (ParseInteger(text, n) && n >= 0 && n <= 5) return static_cast<int32_t>(n);
  for (int32_t k = 0; k < 6; ++k)
    if (text == kNames[k]) return k;
  if (text == "timevariable" || text == "time-variable") return 5;
  throw ArgumentError("unknown kind '" + text +
                      "'; choose 0 standard, 1 variable, 2 potentiometer, 3 thermistor, 4 varistor "
                      "or 5 time");
}

const char* KindName(int32_t kind) {
  if (kind >= 0 && kind <= 5) return kTitles[kind];
  return "other kind";
}

}  // namespace kovhost
