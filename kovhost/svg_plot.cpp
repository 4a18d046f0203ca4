// Drawing of the run plot: panels with engineering-notation ticks, one line per quantity
// through each pixel column's first, lowest, highest and last value (each row held over its
// step), the power rating as a dashed line and the steps with a destruction message as red
// marks.
#include "kovhost/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kovhost/plot_axis.h"

namespace kovhost {

namespace {

// Turns a gathered PlotEnvelope and its header into one SVG string. RunSvg makes a Drawing that
// fixes the shared time range in its constructor, and Svg then lays out title, note and panels by
// appending markup to body_. Panel first settles the value range and scale, then hands the
// resulting mapping Y to Polyline, so that curves, rating line and destruction marks agree on
// where a value lies. SVG paints in document order, so the order of the appends matters: frame and
// grid first, then curves, then rating and marks on top.
constexpr double kWidth = 960, kLeft = 96, kRight = 28, kPanel = 132, kGap = 50;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kTitleSize = 15, kTitleLine = 20;
// Sans-serif glyphs average about 0.56 of the font size (0.62 in bold, digits 0.64): enough
// to wrap a title and to fit tick labels in the margin.
constexpr double kCharWidth = 0.56, kBoldCharWidth = 0.62, kDigitWidth = 0.64, kTickSize = 12;

// Works byte by byte, which leaves UTF-8 intact: the bytes of a multi-byte character are all 0x80
// or above and never equal one of these four.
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

std::string Px(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so "Ω" counts as one though
// it takes two bytes. Widths estimated from size() would be too large for such labels.
size_t Glyphs(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Words into lines that fit `width` pixels at `size`.
std::vector<std::string> Wrapped(const std::string& text, double width, double size) {
  // At 912 px and size 15 a glyph counts as 9.3 px, so 98 fit. A single word longer than that is
  // not split but gets a line to itself, and empty text still gives one empty line.
  const size_t fits = static_cast<size_t>(width / (size * kBoldCharWidth));
  std::vector<std::string> lines(1);
  size_t from = 0;
  while (from < text.size()) {
    size_t to = text.find(' ', from);
    if (to == std::string::npos) to = text.size();
    const std::string word = text.substr(from, to - from);
    if (!lines.back().empty() && Glyphs(lines.back()) + 1 + Glyphs(word) > fits) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
    from = to + 1;
  }
  return lines;
}

// Only `text` is escaped; `attributes` goes in as it stands and has to be ready markup.
std::string Text(double x, double y, const std::string& text, const std::string& attributes = "") {
  return "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\"" + (attributes.empty() ? "" : " " + attributes) + ">" +
         Escape(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& attributes) {
  return "<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" + Px(y2) + "\" " +
         attributes + "/>\n";
}

struct Curve {
  Quantity quantity;
  const char* colour;
  double strokeWidth;
};

struct PlotPanel {
  const char* title;
  const char* unit;
  bool prefixes;
  std::vector<Curve> curves;
};

// The lowest and highest finite value of the curves, over every column.
bool Extent(const PlotEnvelope& e, const std::vector<Curve>& curves, double& low, double& high) {
  // With no filled column the limits stay at +inf and -inf, so the comparison at the end gives
  // false and the limits must not be used.
  low = INFINITY, high = -INFINITY;
  for (const Curve& c : curves)
    for (const ColumnSpan& s : e.Spans(c.quantity))
      if (s.filled) low = std::min(low, s.low.y), high = std::max(high, s.high.y);
  return low <= high;
}

// A column's points in time order, without repeats.
std::vector<ColumnPoint> Points(const ColumnSpan& s) {
  // First and last keep their places and only the two extremes between them are sorted by time. A
  // column holding a single step has four equal points, which shrink to one.
  std::vector<ColumnPoint> p = {s.first, s.low, s.high, s.last};
  std::stable_sort(p.begin() + 1, p.end() - 1, [](const ColumnPoint& a, const ColumnPoint& b) { return a.t < b.t; });
  std::vector<ColumnPoint> out;
  for (const ColumnPoint& q : p)
    if (out.empty() || q.t != out.back().t || q.y != out.back().y) out.push_back(q);
  return out;
}

class Drawing {
 public:
  Drawing(const PlotHeader& header, const PlotEnvelope& e) : header_(header), e_(e) {
    // X divides by the length of this range, so a run whose start equals its end gets its range
    // from PaddedRange. Without steps the axis runs from 0 to 1.
    const double end = e.Steps() ? e.End() : 1;
    const double start = e.Steps() ? e.Start() : 0;
    time_ = end > start ? AxisRange{start, end} : PaddedRange(start, end);
  }

  // Call it once per Drawing: body_ is appended to and never cleared, so a second call would
  // return the panels twice.
  std::string Svg() {
    const std::vector<PlotPanel> panels = {
        {"Voltage", "V", true, {{Quantity::Source, "#95a5a6", 2.5}, {Quantity::Voltage, "#1f5fbf", 1.6}}},
        {"Current", "A", true, {{Quantity::Current, "#1e8449", 1.6}}},
        {"Power", "W", true, {{Quantity::Power, "#8e44ad", 1.6}}},
        {"Resistance", "Ω", true, {{Quantity::Resistance, "#b9770e", 1.6}}},
        {"Temperature", "°C", false, {{Quantity::Temperature, "#c0392b", 1.6}}},
    };
    const std::vector<std::string> title = Wrapped(header_.title, kWidth - 2 * 24, kTitleSize);
    // With one title line this is 16 + 20 + 52 = 88, the 52 holding the note and the first panel's
    // heading. Five panels of 132 + 50 and 10 below then give a height of 1008.
    const double top = 16 + title.size() * kTitleLine + 52;
    const double height = top + panels.size() * (kPanel + kGap) + 10;
    body_ += "<rect x=\"0\" y=\"0\" width=\"" + Px(kWidth) + "\" height=\"" + Px(height) + "\" fill=\"white\"/>\n";
    for (size_t i = 0; i < title.size(); ++i)
      body_ += Text(24, 16 + (i + 1) * kTitleLine - 4, title[i], "font-size=\"" + Px(kTitleSize) + "\" font-weight=\"bold\"");
    std::string note = std::to_string(e_.Steps()) + " step" + (e_.Steps() == 1 ? "" : "s") + " of " +
                       Engineering(e_.Dt(), "s");
    if (e_.Steps() < e_.PlannedSteps()) note += " (the run stopped there, of " + std::to_string(e_.PlannedSteps()) + ")";
    if (e_.Thinned()) note += "; each pixel column shows the lowest and highest value of its steps";
    body_ += Text(24, 16 + title.size() * kTitleLine + 14, note, "fill=\"#555\"");
    for (size_t p = 0; p < panels.size(); ++p) Panel(panels[p], top + p * (kPanel + kGap), p + 1 == panels.size());
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           Px(kWidth) + "\" height=\"" + Px(height) + "\" viewBox=\"0 0 " + Px(kWidth) + " " + Px(height) +
           "\" font-family=\"DejaVu Sans, Noto Sans, Arial, sans-serif\" font-size=\"12\">\n" + body_ + "</svg>\n";
  }

 private:
  double X(double t) const { return kLeft + (t - time_.low) / (time_.high - time_.low) * kPlotWidth; }

  void Panel(const PlotPanel& panel, double top, bool last) {
    const double bottom = top + kPanel;
    const bool isPower = panel.curves.front().quantity == Quantity::Power;
    double low, high;
    const bool any = Extent(e_, panel.curves, low, high);
    const double rating = header_.powerRating;
    // The rating is drawn when it lies near the curve; far above, it would flatten the curve.
    const bool ratingShown = isPower && rating > 0 && any && rating <= 2 * high;
    // A rating of 0.25 W widens the range when the highest power is 0.15 W (limit 0.3), but not
    // when it is 0.1 W (limit 0.2); the legend alone names it then.
    if (ratingShown) low = std::min(low, rating), high = std::max(high, rating);
    // A resistance that spans decades (a varistor) reads on a logarithmic axis.
    const bool logarithmic = panel.curves.front().quantity == Quantity::Resistance && any && low > 0 && high / low > 100;
    AxisRange r{0, 1};
    std::vector<Tick> ticks;
    if (logarithmic) {
      // In this branch r holds powers of ten: 1 kΩ to 1 MΩ becomes 3 to 6, and 2.85 to 6.15 once
      // padded. A low above zero is what makes the logarithm possible.
      r = {std::log10(low), std::log10(high)};
      const double pad = (r.high - r.low) * 0.05;
      r = {r.low - pad, r.high + pad};
      ticks = DecadeTicks(r, 6, panel.unit);
    } else {
      // Without any value r stays 0 to 1, so an empty panel still gets its grid.
      if (any) r = PaddedRange(low, high);
      ticks = LinearTicks(r, 4, panel.unit, panel.prefixes);
    }
    // SVG's y grows downward, hence the subtraction from `bottom`. Y takes plain values and does
    // the logarithm itself.
    const auto Y = [&](double v) {
      const double u = logarithmic ? std::log10(v) : v;
      return bottom - (u - r.low) / (r.high - r.low) * kPanel;
    };

    body_ += "<g>\n";
    std::string heading = std::string(panel.title) + " (" + panel.unit + ")";
    if (logarithmic) heading += ", logarithmic";
    body_ += Text(kLeft, top - 9, heading, "font-size=\"13\" font-weight=\"bold\"");
    body_ += "<rect x=\"" + Px(kLeft) + "\" y=\"" + Px(top) + "\" width=\"" + Px(kPlotWidth) + "\" height=\"" +
             Px(kPanel) + "\" fill=\"#fbfbfb\" stroke=\"#555\"/>\n";
    // Labels of a narrow range around a large value are long: smaller type keeps them in the margin.
    size_t longest = 1;
    for (const Tick& tick : ticks) longest = std::max(longest, Glyphs(tick.label));
    // The margin leaves 86 px: 11 glyphs still fit at size 12, while 14 bring it down to 86 / 8.96
    // = 9.6.
    const double size = std::min(kTickSize, (kLeft - 10) / (longest * kDigitWidth));
    for (const Tick& tick : ticks) {
      // Decade ticks are already in powers of ten like r, so passing them through Y would take the
      // logarithm twice.
      const double y = logarithmic ? bottom - (tick.value - r.low) / (r.high - r.low) * kPanel : Y(tick.value);
      body_ += Line(kLeft, y, kLeft + kPlotWidth, y, "stroke=\"#e2e2e2\"");
      body_ += Text(kLeft - 6, y + 4, tick.label, "text-anchor=\"end\" font-size=\"" + Px(size) + "\"");
    }
    for (const Tick& tick : LinearTicks(time_, 8, "s")) {
      const double x = X(tick.value);
      // Ticks outside the plot are dropped, with half a pixel of tolerance so that rounding does
      // not lose one on the edge.
      if (x < kLeft - 0.5 || x > kLeft + kPlotWidth + 0.5) continue;
      body_ += Line(x, top, x, bottom, "stroke=\"#eeeeee\"");
      if (last) body_ += Text(x, bottom + 16, tick.label, "text-anchor=\"middle\"");
    }
    if (last) body_ += Text(kLeft + kPlotWidth / 2, bottom + 34, "time", "text-anchor=\"middle\" font-weight=\"bold\"");

    std::vector<std::pair<std::string, std::string>> legend;  // colour, text
    // The texts go by position, so the source has to stay the first curve of a two-curve panel.
    if (panel.curves.size() > 1) legend = {{panel.curves[0].colour, "source"},
                                          {panel.curves[1].colour, "across the element"}};
    for (const Curve& c : panel.curves) Polyline(c, Y);
    if (isPower && rating > 0) {
      if (ratingShown) {
        body_ += Line(kLeft, Y(rating), kLeft + kPlotWidth, Y(rating),
                      "stroke=\"#e67e22\" stroke-width=\"1.4\" stroke-dasharray=\"7 4\"");
        legend.push_back({"#e67e22", "rating " + Engineering(rating, "W") + " (dashed)"});
      } else {
        legend.push_back({"#e67e22", "rating " + Engineering(rating, "W") + ", above the plot"});
      }
      bool marks = false;
      for (const ColumnMarks& m : e_.Marks())
        if (m.destroyed) {
          marks = true;
          // One mark per column, placed on the column's highest power however many of its steps
          // had a message.
          body_ += "<circle cx=\"" + Px(X(m.highestPower.t)) + "\" cy=\"" + Px(Y(m.highestPower.y)) +
                   "\" r=\"3.2\" fill=\"#e00000\"/>\n";
        }
      if (marks) legend.push_back({"#e00000", "● destruction message: power above the rating"});
    }
    double x = kLeft + kPlotWidth;
    // Entries are anchored at their right end and placed from the right edge leftward, so going
    // backwards leaves them reading in the order they were added. "source" moves x by 6 · 6.72 +
    // 18, about 58 px.
    for (auto it = legend.rbegin(); it != legend.rend(); ++it) {
      body_ += Text(x, top - 9, it->second, "text-anchor=\"end\" fill=\"" + it->first + "\"");
      x -= Glyphs(it->second) * kTickSize * kCharWidth + 18;
    }
    body_ += "</g>\n";
  }

  template <typename YOf>
  void Polyline(const Curve& c, const YOf& Y) {
    std::string points;
    const auto flush = [&] {
      // Points are joined by spaces, so a space means at least two of them, enough for a line.
      if (points.find(' ') != std::string::npos)
        body_ += "<polyline fill=\"none\" stroke=\"" + std::string(c.colour) + "\" stroke-width=\"" +
                 Px(c.strokeWidth) + "\" stroke-linejoin=\"round\" points=\"" + points + "\"/>\n";
      else if (!points.empty()) {  // a lone point between breaks
        const size_t comma = points.find(',');
        body_ += "<circle cx=\"" + points.substr(0, comma) + "\" cy=\"" + points.substr(comma + 1) +
                 "\" r=\"1.5\" fill=\"" + c.colour + "\"/>\n";
      }
      points.clear();
    };
    for (const ColumnSpan& s : e_.Spans(c.quantity)) {
      if (s.filled)
        for (const ColumnPoint& p : Points(s)) {
          const double y = Y(p.y);
          // A skipped point does not break the line; its neighbours are joined directly.
          if (!std::isfinite(y)) continue;
          points += (points.empty() ? "" : " ") + Px(X(p.t)) + "," + Px(y);
        }
      // The break comes after the column's own points, so they still belong to the line that ends
      // here. An empty column without a break is simply bridged.
      if (s.broken) flush();
    }
    flush();
  }

  // Both are borrowed, so header and envelope must outlive the Drawing; RunSvg uses it within a
  // single expression.
  const PlotHeader& header_;
  const PlotEnvelope& e_;
  AxisRange time_{0, 1};
  std::string body_;
};

}  // namespace

// 960 - 96 - 28 = 836, one column per pixel of the plot.
int PlotColumns() { return static_cast<int>(kPlotWidth); }

std::string RunSvg(const PlotHeader& header, const PlotEnvelope& envelope) {
  return Drawing(header, envelope).Svg();
}

}  // namespace kovhost
