// The tests are those of mode 5: a rating that is 0 or not a number never gives a message;
// heating of kinds 0 and 5 needs h = ParVal[5] and S = ParVal[3] both other than 0.
#include "kovhost/model_notes.h"

#include <cmath>

#include "text/number_text.h"

namespace kovhost {

namespace {
bool Off(double v) { return v == 0 || std::isnan(v); }
}  // namespace

bool RatingSwitchedOff(const TElemRec& element) { return Off(element.ParVal[1]); }

bool Heated(const TElemRec& element) {
  switch (element.ElemKind) {
    case 0:
    case 5: return !Off(element.ParVal[5]) && !Off(element.ParVal[3]);
    case 3: return !Off(element.ParVal[3]);
    default: return false;
  }
}

std::vector<std::string> NotModelled(const TElemRec& element, double startTemperature) {
  std::vector<std::string> lines;
  if (RatingSwitchedOff(element)) lines.push_back("no power rating: destruction is not checked");
  const std::string stays = "the temperature stays at " + text::Number(startTemperature) + " °C";
  switch (element.ElemKind) {
    case 0:
    case 5:
      if (!Heated(element)) lines.push_back("no cooling surface or Newton cooling coefficient: no heating, " + stays);
      break;
    case 3:
      if (!Heated(element)) lines.push_back("a thermal resistance of 0: no heating, the temperature is the ambient's");
      break;
    case 4:
      lines.push_back("a varistor is not heated: " + stays + ", which its law does not use");
      break;
  }
  return lines;
}

}  // namespace kovhost
