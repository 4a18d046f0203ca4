// A 2-cycle: each value returns two steps later, and differs clearly from its neighbour.
#include "kovhost/alternation_watch.h"

#include <algorithm>
#include <cmath>

#include "text/number_text.h"

namespace kovhost {

// Counts consecutive steps that match the value two steps back; one step that breaks the pattern
// sets the count to zero. The temperatures must come in step order, one call per step, since only
// the last two are kept.
bool AlternationWatch::Alternates(double temperature) {
  const long step = seen_++;
  if (step >= 2) {
    const double jump = std::fabs(temperature - last_);
    const bool back = std::fabs(temperature - beforeLast_) <= 1e-6 * jump;
    // Needed because a settled temperature also equals the one two steps back: with a jump of 0,
    // the test above holds as 0 <= 0.
    const bool apart = jump > 1e-6 * std::max(1.0, std::fabs(temperature));
    run_ = back && apart ? run_ + 1 : 0;
    // The first match at step 2 compares with step 0, so the run began two steps earlier; with six
    // matches needed, a run from step 0 is reported at step 7.
    if (run_ == 1) since_ = step - 2;
  }
  beforeLast_ = last_;
  last_ = temperature;
  if (told_ || run_ < kCycles) return false;
  told_ = true;
  low_ = std::min(last_, beforeLast_);
  high_ = std::max(last_, beforeLast_);
  return true;
}

std::string AlternationNote(const AlternationWatch& w, long since, const std::string& indent) {
  return "From step " + std::to_string(since) + " on, the temperature jumps between " + text::Number(w.Low()) + " °C and " +
         text::Number(w.High()) + " °C and will not settle.\n" + indent +
         "Each step's temperature is the steady state of the previous step's power (the model has no\n" + indent +
         "thermal mass), and with B > 0 the hotter step has the higher resistance and so draws the\n" + indent +
         "lower power. A smaller B or thermal resistance lets it settle.";
}

}  // namespace kovhost
