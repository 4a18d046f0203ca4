// Ticks and their labels.
#include "kovhost/plot_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovhost {

namespace {

using text::ThousandOf;
using text::WithPrefix;

// Steps of 10 or more ask for a negative count, which becomes 0: a step of 50 gives ceil(-1.7) =
// -1.
std::string Fixed(double v, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", std::max(0, decimals), v);
  return text;
}

}  // namespace

AxisRange PaddedRange(double low, double high) {
  // The negated comparison also catches NaN, which would pass a plain low > high test.
  if (!(low <= high) || !std::isfinite(low) || !std::isfinite(high)) return {0, 1};
  // The width is judged relative to the values: a constant 5 gives 4.75 to 5.25, a constant 0
  // gives -1 to 1.
  if (high - low <= 1e-12 * std::max(std::fabs(low), std::fabs(high))) {
    const double pad = low == 0 ? 1 : std::fabs(low) * 0.05;
    return {low - pad, high + pad};
  }
  const double pad = (high - low) * 0.05;
  return {low - pad, high + pad};
}

// Needs high > low and a positive count, or the logarithm has no finite value. For 0 to 0.9 with
// count 5, raw is 0.18, magnitude 0.1 and fraction 1.8, so the step is 0.2 and the ticks run 0,
// 0.2, 0.4, 0.6, 0.8.
std::vector<Tick> LinearTicks(const AxisRange& r, int count, const std::string& unit, bool prefixes) {
  const double raw = (r.high - r.low) / count;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  const double step = magnitude * (fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10);
  std::vector<double> values;
  // Each tick is a multiple of the step, so rounding does not add up along the axis. The small
  // allowance keeps a tick on the upper end, and values next to zero become exactly 0, which the
  // label test below relies on.
  for (double k = std::ceil(r.low / step); k * step <= r.high + step * 1e-9; k += 1)
    values.push_back(std::fabs(k * step) < step * 1e-9 ? 0.0 : k * step);
  double largest = 0;
  for (double v : values) largest = std::max(largest, std::fabs(v));
  const int thousand = prefixes ? ThousandOf(largest) : 0;
  const double scale = std::pow(1000.0, thousand);
  // Enough decimals to tell neighbouring ticks apart, and no more.
  const int decimals = static_cast<int>(std::ceil(-std::log10(step / scale) - 1e-9));
  std::vector<Tick> ticks;
  // Below the smallest prefix (a current of numerical noise, 1e-35 A), a number and its
  // exponent rather than tens of decimals.
  const bool beyond = prefixes && largest < scale && decimals > 3;
  for (double v : values)
    ticks.push_back({v, beyond ? Engineering(v, unit) : WithPrefix(v == 0 ? "0" : Fixed(v / scale, decimals), thousand, unit)});
  return ticks;
}

// The range and the tick values are exponents; only the label holds the number itself. The stride
// is rounded up: decades 0 to 9 with count 5 have 4 gaps, so (9 + 3) / 4 = 3 and the ticks are 0,
// 3, 6, 9. A range holding no whole decade gives no ticks.
std::vector<Tick> DecadeTicks(const AxisRange& r, int count, const std::string& unit) {
  const int first = static_cast<int>(std::ceil(r.low - 1e-9)), last = static_cast<int>(std::floor(r.high + 1e-9));
  const int gaps = std::max(1, count - 1);
  const int stride = std::max(1, (last - first + gaps - 1) / gaps);
  std::vector<Tick> ticks;
  for (int e = first; e <= last; e += stride) ticks.push_back({static_cast<double>(e), Engineering(std::pow(10.0, e), unit)});
  return ticks;
}

}  // namespace kovhost
