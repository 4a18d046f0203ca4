// Drawing the netlist plot.
#include "kovhost/net_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kovhost/plot_axis.h"

namespace kovhost {

namespace {

// Condenses a run of samples into at most 800 columns per curve and draws them as SVG text, with
// one panel for each distinct unit. The constructor sizes the columns from the planned sample
// count, Add folds each sample into the column its index falls in, and Svg turns the gathered
// extremes into lines without changing them. Memory and drawing size therefore depend on the
// columns and curves, not on the length of the run.
constexpr int kColumns = 800;
constexpr double kWidth = 960, kLeft = 96, kRight = 28, kPanel = 150, kGap = 46, kTop = 44;
const char* const kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf", "#8c564b", "#e377c2"};

std::string Px(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

std::string Escape(const std::string& text) {
  std::string out;
  // Works character by character, so the & of an entity just written is not escaped again.
  for (char c : text) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
  return out;
}

// Only the text is escaped; the attributes go in as they are and must already be valid markup.
std::string Text(double x, double y, const std::string& text, const std::string& attributes = "") {
  return "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" " + attributes + ">" + Escape(text) + "</text>\n";
}

}  // namespace

// A planned count below 1 becomes 1, which gives every row a column and keeps Add from dividing by
// 0. The spans are sized from the members because the parameters have been moved from, so
// headings_ and planned_ must be declared before spans_.
NetPlot::NetPlot(std::string title, std::string xLabel, std::string xUnit, std::vector<std::string> headings,
                 std::vector<std::string> units, long planned, double x0, double x1)
    : title_(std::move(title)), xLabel_(std::move(xLabel)), xUnit_(std::move(xUnit)), headings_(std::move(headings)),
      units_(std::move(units)), planned_(std::max(planned, 1L)), x0_(x0), x1_(x1),
      spans_(headings_.size(), std::vector<Span>(static_cast<size_t>(std::min<long>(kColumns, planned_)))) {}

void NetPlot::Add(long index, double x, const std::vector<double>& values) {
  for (size_t p = 0; p < spans_.size() && p < values.size(); ++p) {
    std::vector<Span>& row = spans_[p];
    // With 8000 planned samples and 800 columns, index 4005 falls in column 400. An index past the
    // plan, such as 8000, is held in the last column, 799.
    const size_t col = std::min(row.size() - 1, static_cast<size_t>(index * static_cast<long>(row.size()) / planned_));
    Span& s = row[col];
    const double v = values[p];
    // NaN and infinities are dropped, as either would spoil the axis range; a column with no
    // finite value stays unfilled.
    if (!std::isfinite(v)) continue;
    // The first value sets both extremes, because filled turns true only after both tests.
    if (!s.filled || v < s.low) s.low = v, s.xLow = x;
    if (!s.filled || v > s.high) s.high = v, s.xHigh = x;
    s.filled = true;
  }
}

std::string NetPlot::Svg() const {
  // Units in order of first appearance; curves with the same unit share a panel and its axis.
  std::vector<std::string> panels;
  for (const std::string& u : units_)
    if (std::find(panels.begin(), panels.end(), u) == panels.end()) panels.push_back(u);
  // Two panels give 44 + 2 * 196 + 10 = 446.
  const double height = kTop + static_cast<double>(panels.size()) * (kPanel + kGap) + 10;
  const double plotWidth = kWidth - kLeft - kRight;
  // An empty or reversed x range counts as 1 wide, so X never divides by 0.
  const double span = x1_ > x0_ ? x1_ - x0_ : 1;
  const auto X = [&](double x) { return kLeft + (x - x0_) / span * plotWidth; };
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Px(kWidth) + "\" height=\"" + Px(height) +
                    "\" viewBox=\"0 0 " + Px(kWidth) + " " + Px(height) +
                    "\" font-family=\"sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += Text(kLeft, 24, title_, "font-size=\"15\" font-weight=\"bold\"");
  for (size_t k = 0; k < panels.size(); ++k) {
    const double top = kTop + static_cast<double>(k) * (kPanel + kGap), bottom = top + kPanel;
    double low = INFINITY, high = -INFINITY;
    for (size_t p = 0; p < units_.size(); ++p)
      if (units_[p] == panels[k])
        for (const Span& s : spans_[p])
          if (s.filled) low = std::min(low, s.low), high = std::max(high, s.high);
    // With no filled column low is still above high, and the panel gets the range 0 to 1.
    if (!(low <= high)) low = 0, high = 1;
    const AxisRange range = PaddedRange(low, high);
    // SVG's y grows downwards, so values are measured up from the panel's bottom edge.
    const auto Y = [&](double v) { return bottom - (v - range.low) / (range.high - range.low) * kPanel; };
    svg += "<rect x=\"" + Px(kLeft) + "\" y=\"" + Px(top) + "\" width=\"" + Px(plotWidth) + "\" height=\"" + Px(kPanel) +
           "\" fill=\"none\" stroke=\"#888\"/>\n";
    for (const Tick& t : LinearTicks(range, 5, panels[k], panels[k] != "°C")) {
      svg += "<line x1=\"" + Px(kLeft) + "\" y1=\"" + Px(Y(t.value)) + "\" x2=\"" + Px(kLeft + plotWidth) + "\" y2=\"" +
             Px(Y(t.value)) + "\" stroke=\"#eee\"/>\n";
      svg += Text(kLeft - 6, Y(t.value) + 4, t.label, "font-size=\"12\" text-anchor=\"end\"");
    }
    for (const Tick& t : LinearTicks({x0_, x0_ + span}, 8, xUnit_, !xUnit_.empty()))
      svg += Text(X(t.value), bottom + 16, t.label, "font-size=\"12\" text-anchor=\"middle\"");
    double legend = kLeft + 8;
    // Counts only this panel's curves, so each panel starts again at the first colour; a ninth
    // curve reuses it.
    for (size_t p = 0, shown = 0; p < units_.size(); ++p) {
      if (units_[p] != panels[k]) continue;
      const char* colour = kColours[shown++ % (sizeof kColours / sizeof *kColours)];
      std::string points;
      for (const Span& s : spans_[p]) {
        if (!s.filled) continue;
        // The two extremes are drawn in the order they occurred, so the line does not run
        // backwards within a column.
        const bool lowFirst = s.xLow <= s.xHigh;
        points += Px(X(lowFirst ? s.xLow : s.xHigh)) + "," + Px(Y(lowFirst ? s.low : s.high)) + " ";
        points += Px(X(lowFirst ? s.xHigh : s.xLow)) + "," + Px(Y(lowFirst ? s.high : s.low)) + " ";
      }
      svg += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"1.5\" points=\"" + points + "\"/>\n";
      svg += Text(legend, top + 14, headings_[p], "font-size=\"12\" fill=\"" + std::string(colour) + "\"");
      // Estimates the heading's width from its bytes: 10 bytes move the next one by 12 + 72 = 84.
      legend += 12 + 7.2 * static_cast<double>(headings_[p].size());
    }
  }
  svg += Text(kLeft + plotWidth / 2, height - 6, xLabel_, "font-size=\"12\" text-anchor=\"middle\"");
  return svg + "</svg>\n";
}

}  // namespace kovhost
