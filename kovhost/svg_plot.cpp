// Drawing of the run plot: axes with round tick values, one polyline per quantity, the power
// rating as a dashed line and the steps that brought a destruction message as red marks.
#include "kovhost/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "kovhost/number_text.h"

namespace kovhost {

namespace {

constexpr double kWidth = 900, kLeft = 90, kRight = 24, kTop = 70, kPanel = 170, kGap = 34;
constexpr double kPlotWidth = kWidth - kLeft - kRight;

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

std::string Fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

struct Range {
  double low, high;
};

// Widens an empty or one-sided range so that a constant curve sits in the middle of its panel.
Range Padded(double low, double high) {
  if (!(low <= high)) return {0, 1};
  if (high - low <= 1e-12 * std::max(std::fabs(low), std::fabs(high))) {
    const double pad = low == 0 ? 1 : std::fabs(low) * 0.05;
    return {low - pad, high + pad};
  }
  const double pad = (high - low) * 0.05;
  return {low - pad, high + pad};
}

// A tick spacing of 1, 2 or 5 times a power of ten, giving about `count` ticks.
double TickStep(const Range& r, int count) {
  const double raw = (r.high - r.low) / count;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  return magnitude * (fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10);
}

std::vector<double> Ticks(const Range& r, int count) {
  std::vector<double> ticks;
  const double step = TickStep(r, count);
  for (double k = std::ceil(r.low / step); k * step <= r.high + step * 1e-9; k += 1) {
    const double v = k * step;
    ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
  }
  return ticks;
}

struct Panel {
  const char* label;
  const char* colour;
  std::function<double(const StepRecord&)> value;
};

}  // namespace

std::string RunSvg(const RunTrace& trace) {
  const std::vector<Panel> panels = {
      {"Resistance (Ω)", "#1f5fbf", [](const StepRecord& s) { return s.resistance; }},
      {"Temperature (°C)", "#c0392b", [](const StepRecord& s) { return s.temperature; }},
      {"Power (W)", "#8e44ad", [](const StepRecord& s) { return s.power; }},
      {"Current (A)", "#1e8449", [](const StepRecord& s) { return s.current; }},
  };
  const double height = kTop + panels.size() * (kPanel + kGap) + 30;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fixed(kWidth) + "\" height=\"" +
         Fixed(height) + "\" viewBox=\"0 0 " + Fixed(kWidth) + " " + Fixed(height) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + Fixed(kWidth) + "\" height=\"" + Fixed(height) +
         "\" fill=\"white\"/>\n";
  svg += "<text x=\"" + Fixed(kLeft) + "\" y=\"28\" font-size=\"16\" font-weight=\"bold\">" +
         Escape(trace.title) + "</text>\n";

  double tLow = 0, tHigh = 1;
  if (!trace.steps.empty()) {
    tLow = trace.steps.front().time;
    tHigh = trace.steps.back().time;
  }
  const Range tRange = tHigh > tLow ? Range{tLow, tHigh} : Padded(tLow, tHigh);
  const auto xOf = [&](double t) { return kLeft + (t - tRange.low) / (tRange.high - tRange.low) * kPlotWidth; };
  const std::vector<double> tTicks = Ticks(tRange, 8);

  for (size_t p = 0; p < panels.size(); ++p) {
    const Panel& panel = panels[p];
    const double top = kTop + p * (kPanel + kGap);
    const double bottom = top + kPanel;
    double low = INFINITY, high = -INFINITY;
    for (const StepRecord& s : trace.steps) {
      const double v = panel.value(s);
      if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
    }
    const bool isPower = p == 2;
    // The rating is drawn when it lies near the curve; far above, it would flatten the curve.
    const bool ratingShown = isPower && trace.powerRating > 0 && std::isfinite(high) && trace.powerRating <= 2 * high;
    if (ratingShown) low = std::min(low, trace.powerRating), high = std::max(high, trace.powerRating);
    const Range r = std::isfinite(low) ? Padded(low, high) : Range{0, 1};
    const auto yOf = [&](double v) { return bottom - (v - r.low) / (r.high - r.low) * kPanel; };

    svg += "<g>\n<text x=\"" + Fixed(kLeft) + "\" y=\"" + Fixed(top - 8) + "\" font-weight=\"bold\">" +
           Escape(panel.label) + "</text>\n";
    svg += "<rect x=\"" + Fixed(kLeft) + "\" y=\"" + Fixed(top) + "\" width=\"" + Fixed(kPlotWidth) +
           "\" height=\"" + Fixed(kPanel) + "\" fill=\"#fbfbfb\" stroke=\"#444\"/>\n";
    for (double v : Ticks(r, 5)) {
      const double y = yOf(v);
      svg += "<line x1=\"" + Fixed(kLeft) + "\" y1=\"" + Fixed(y) + "\" x2=\"" + Fixed(kLeft + kPlotWidth) +
             "\" y2=\"" + Fixed(y) + "\" stroke=\"#ddd\"/>\n";
      svg += "<text x=\"" + Fixed(kLeft - 6) + "\" y=\"" + Fixed(y + 4) + "\" text-anchor=\"end\">" +
             Escape(Number(v, 5)) + "</text>\n";
    }
    for (double t : tTicks) {
      const double x = xOf(t);
      svg += "<line x1=\"" + Fixed(x) + "\" y1=\"" + Fixed(top) + "\" x2=\"" + Fixed(x) + "\" y2=\"" +
             Fixed(bottom) + "\" stroke=\"#eee\"/>\n";
      svg += "<text x=\"" + Fixed(x) + "\" y=\"" + Fixed(bottom + 14) + "\" text-anchor=\"middle\">" +
             Escape(Number(t, 5)) + "</text>\n";
    }
    if (isPower && trace.powerRating > 0 && !ratingShown)
      svg += "<text x=\"" + Fixed(kLeft + kPlotWidth - 4) + "\" y=\"" + Fixed(top + 14) +
             "\" text-anchor=\"end\" fill=\"#e67e22\">rating " + Escape(Number(trace.powerRating)) +
             " W, above the plot</text>\n";
    if (ratingShown) {
      const double y = yOf(trace.powerRating);
      svg += "<line x1=\"" + Fixed(kLeft) + "\" y1=\"" + Fixed(y) + "\" x2=\"" + Fixed(kLeft + kPlotWidth) +
             "\" y2=\"" + Fixed(y) + "\" stroke=\"#e67e22\" stroke-dasharray=\"6 4\"/>\n";
      svg += "<text x=\"" + Fixed(kLeft + kPlotWidth - 4) + "\" y=\"" + Fixed(y - 4) +
             "\" text-anchor=\"end\" fill=\"#e67e22\">rating " + Escape(Number(trace.powerRating)) +
             " W</text>\n";
    }
    // Non-finite values break the line rather than bending it to an edge.
    std::string points;
    const auto flush = [&] {
      if (!points.empty())
        svg += "<polyline fill=\"none\" stroke=\"" + std::string(panel.colour) +
               "\" stroke-width=\"2\" points=\"" + points + "\"/>\n";
      points.clear();
    };
    for (const StepRecord& s : trace.steps) {
      const double v = panel.value(s);
      if (!std::isfinite(v)) {
        flush();
        continue;
      }
      points += (points.empty() ? "" : " ") + Fixed(xOf(s.time)) + "," + Fixed(yOf(v));
    }
    flush();
    if (isPower)
      for (const StepRecord& s : trace.steps)
        if (s.destroyed && std::isfinite(s.power))
          svg += "<circle cx=\"" + Fixed(xOf(s.time)) + "\" cy=\"" + Fixed(yOf(s.power)) +
                 "\" r=\"3\" fill=\"red\"/>\n";
    svg += "</g>\n";
  }
  svg += "<text x=\"" + Fixed(kLeft + kPlotWidth / 2) + "\" y=\"" + Fixed(height - 8) +
         "\" text-anchor=\"middle\">time (s)</text>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace kovhost
