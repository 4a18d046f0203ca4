/*
 * Weighs each part of a chain against the track's rating times that part's share of the total
 * resistance, and returns a message for every part above it. It reads the voltages and currents
 * the solver holds now, so it must run before the solver leaves the accepted point. With 0.5 W on
 * parts of 250 and 750 ohm, the limits are 0.125 and 0.375 W.
 */
#include "circuit/chain_rating.h"

#include <cmath>

#include "text/number_text.h"

namespace circuit {

bool Rated(const ChainTrack& t) { return t.rating > 0; }  // false for 0 and NaN

std::vector<RunMessage> ChainRatingMessages(const Circuit& c, const std::vector<ChainTrack>& tracks, const MnaSolver& s,
                                            long index, double x) {
  std::vector<RunMessage> messages;
  for (const ChainTrack& t : tracks) {
    // A track left without a second part (-1) has no total to share, nor a valid branch index.
    if (!Rated(t) || t.second < 0) continue;
    const double total = c.branches[static_cast<size_t>(t.first)].value + c.branches[static_cast<size_t>(t.second)].value;
    for (int b : {t.first, t.second}) {
      const Branch& part = c.branches[static_cast<size_t>(b)];
      const double share = part.value / total, allowed = t.rating * share;
      const double power = std::fabs(s.BranchVoltage(b) * s.BranchCurrent(b));
      if (!(power > allowed)) continue;
      messages.push_back({index, x, c.instances[static_cast<size_t>(t.instance)].name,
                          "the host's rating check of a chain, which the plug-in does not check: " + part.name + " takes " +
                              text::Engineering(power, "W") + ", above " + text::Engineering(allowed, "W") + ", its " +
                              text::Number(100 * share) + " % share of the track's " + text::Engineering(t.rating, "W"),
                          power});
    }
  }
  return messages;
}

}  // namespace circuit
