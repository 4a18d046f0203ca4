// The axes of the run plot: value ranges, round tick positions (1, 2 or 5 times a power of
// ten, or whole decades on a logarithmic axis) and their labels in engineering notation with
// the unit ("250 mA", "1.5 kV", "10 MΩ").
#pragma once

#include <string>
#include <vector>

#include "text/number_text.h"

namespace kovhost {

struct AxisRange {
  double low, high;
};

// Widens an empty range so that a constant curve sits in the middle of its panel, and pads
// a range by 5 % on each side.
AxisRange PaddedRange(double low, double high);

struct Tick {
  double value;
  std::string label;
};

// About `count` ticks inside the range, labelled with one SI prefix for the whole axis
// (none when `prefixes` is false, as for °C).
std::vector<Tick> LinearTicks(const AxisRange& range, int count, const std::string& unit, bool prefixes = true);
// Decades inside the range [10^low, 10^high] of a logarithmic axis, at most `count` of them.
std::vector<Tick> DecadeTicks(const AxisRange& logRange, int count, const std::string& unit);

using text::Engineering;

}  // namespace kovhost
