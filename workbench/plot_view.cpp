// Painting the plot of a run: a panel per quantity on its own scale (as kovhost's SVG has),
// each value held over its step, ticks in engineering notation with the unit on both axes,
// none whose label would touch another's, and a dotted line at an instance's rated power.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "circuit/spice_number.h"
#include "kovhost/plot_axis.h"
#include "text/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/plot_data.h"

namespace workbench {

COLORREF TraceColour(size_t k) {
  static const COLORREF colours[] = {RGB(0, 0, 220),   RGB(0, 150, 0),   RGB(200, 0, 160), RGB(230, 110, 0),
                                     RGB(0, 150, 170), RGB(120, 60, 0),  RGB(220, 0, 0),   RGB(110, 0, 200),
                                     RGB(120, 130, 0), RGB(90, 90, 90)};
  return colours[k % (sizeof colours / sizeof colours[0])];
}

std::string PlotTitle(const PlotData& plot) {
  if (plot.xUnit.empty()) return plot.analysis;
  std::string title = plot.analysis + " " + kovhost::Engineering(plot.x0, plot.xUnit) + " to " +
                      kovhost::Engineering(plot.x1, plot.xUnit);
  return plot.dt > 0 ? title + ", step " + kovhost::Engineering(plot.dt, plot.xUnit) : title;
}

std::vector<std::pair<std::string, std::vector<size_t>>> PlotPanels(const PlotData& plot) {
  std::vector<std::pair<std::string, std::vector<size_t>>> panels;
  for (size_t k = 0; k < plot.traces.size(); ++k) {
    auto it = std::find_if(panels.begin(), panels.end(), [&](const auto& p) { return p.first == plot.traces[k].unit; });
    if (it == panels.end()) it = panels.insert(panels.end(), {plot.traces[k].unit, {}});
    it->second.push_back(k);
  }
  return panels;
}

namespace {

void Fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

constexpr int kNamesHeight = 18;  // a panel's top line: its probes' names

bool Apart(const RECT& a, const RECT& b, int gap) {
  return a.right + gap <= b.left || b.right + gap <= a.left || a.bottom + gap <= b.top || b.bottom + gap <= a.top;
}

}  // namespace

void BenchWindow::PreparePlot() {
  const circuit::Analysis& a = circuitRun_->Analysis();
  if (a.type == circuit::Analysis::Type::Tran) {
    plotData_.analysis = ".tran";
    plotData_.x0 = a.tstart, plotData_.x1 = a.tstop, plotData_.dt = a.dt;
  } else if (a.type == circuit::Analysis::Type::Dc) {
    plotData_.analysis = ".dc " + a.source;
    plotData_.xUnit = a.source.empty() || a.source[0] != 'i' ? "V" : "A";
    plotData_.x0 = std::min(a.start, a.stop), plotData_.x1 = std::max(a.start, a.stop), plotData_.dt = std::abs(a.step);
  } else {
    plotData_.analysis = ".op";
    plotData_.xUnit = "";
    plotData_.x0 = 0, plotData_.x1 = 1, plotData_.dt = 1;
  }
  for (const circuit::Column& column : circuitRun_->Columns()) {
    PlotTrace trace{column.heading, circuit::UnitOf(column.type), TraceColour(plotData_.traces.size()), {}};
    // A power probe of an instance with a rated power (its value 1): the rating's line.
    const std::string& h = column.heading;
    if (h.size() > 3 && h.rfind("p(", 0) == 0)
      if (const Part* part = sheet_.FindPart(h.substr(2, h.size() - 3)); part && part->type == Part::Type::Plugin)
        if (const Instance* i = model_->Find(text::FromUtf8(part->name))) {
          const std::vector<std::u16string> values = model_->Values(*i);
          double rating = 0;
          if (values.size() > 1 && circuit::ReadSpiceNumber(text::ToUtf8(values[1]), rating) && rating > 0) trace.rating = rating;
        }
    plotData_.traces.push_back(trace);
  }
}

void BenchWindow::PaintPlot(HDC dc) {
  RECT client;
  GetClientRect(plot_, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  plotLabels_.clear();
  const PlotData& plot = plotData_;
  const auto panels = PlotPanels(plot);
  const int count = std::max<int>(1, static_cast<int>(panels.size()));
  const int top = 20, bottom = client.bottom - 19;
  const int panelHeight = (bottom - top) / count;
  const auto width = [&](const std::string& label) {
    return static_cast<int>(MeasureMixed(dc, *smallFonts_, text::FromUtf8(label), false).cx);
  };

  // Each panel's range (its probes' values and ratings) and ticks first: the widest tick label
  // sets the left margin.
  struct Panel {
    kovhost::AxisRange range;
    std::vector<kovhost::Tick> ticks;
  };
  std::vector<Panel> bands;
  int margin = 40;
  for (const auto& [unit, members] : panels) {
    double low = INFINITY, high = -INFINITY;
    for (size_t k : members) {
      for (double v : plot.traces[k].values)
        if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
      if (plot.traces[k].rating > 0) low = std::min(low, plot.traces[k].rating), high = std::max(high, plot.traces[k].rating);
    }
    if (!(low <= high)) low = high = 0;
    Panel band{kovhost::PaddedRange(low, high), {}};
    // As many ticks as leave their labels (of the small face, 18 pixels high) apart.
    const double pixels = panelHeight - kNamesHeight - 2;
    for (int wanted = 5; wanted >= 2; --wanted) {
      band.ticks = kovhost::LinearTicks(band.range, wanted, unit, unit != "\xC2\xB0" "C");
      if (band.ticks.size() < 2 ||
          pixels * (band.ticks[1].value - band.ticks[0].value) / (band.range.high - band.range.low) >= 20)
        break;
    }
    for (const kovhost::Tick& tick : band.ticks) margin = std::max(margin, width(tick.label) + 10);
    bands.push_back(band);
  }
  const RECT area{std::min(margin, 120), top, client.right - 8, bottom};
  FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  if (plot.times.empty() || plot.traces.empty()) {
    SetTextColor(dc, RGB(120, 120, 120));
    Text(dc, *smallFonts_, u"No run yet", area, false, Align::Center);
    return;
  }
  SetTextColor(dc, RGB(0, 0, 0));
  Text(dc, *smallFonts_, text::FromUtf8(PlotTitle(plot)), {4, 1, client.right - 4, 20}, false);
  const double t0 = plot.x0, t1 = std::max(plot.x1, plot.x0 + 1e-12);
  const int inner = area.right - area.left - 2;
  const auto xOf = [&](double t) {
    return area.left + 1 + std::clamp(static_cast<int>(std::lround(inner * (t - t0) / (t1 - t0))), 0, inner);
  };
  // A label is drawn only where it keeps apart from the ones drawn before.
  const auto label = [&](const std::string& text, RECT box, Align align) {
    for (const auto& [other, at] : plotLabels_)
      if (!Apart(box, at, 2)) return false;
    Text(dc, *smallFonts_, text::FromUtf8(text), box, false, align);
    plotLabels_.push_back({text, box});
    return true;
  };

  // The x axis: as many ticks as leave their labels apart, faint lines through the area.
  if (!plot.xUnit.empty()) {
    std::vector<kovhost::Tick> ticks;
    for (int wanted = 6; wanted >= 2; --wanted) {
      ticks = kovhost::LinearTicks({t0, t1}, wanted, plot.xUnit);
      bool apart = true;
      for (size_t k = 1; k < ticks.size(); ++k)
        apart = apart && xOf(ticks[k].value) - xOf(ticks[k - 1].value) >=
                             (width(ticks[k].label) + width(ticks[k - 1].label)) / 2 + 8;
      if (apart) break;
    }
    for (const kovhost::Tick& tick : ticks) {
      const int x = xOf(tick.value), w = width(tick.label) + 2;
      const int left = std::clamp(x - w / 2, 0, static_cast<int>(client.right) - w);
      Fill(dc, {x, area.top + 1, x + 1, area.bottom - 1}, RGB(235, 235, 235));
      Fill(dc, {x, area.bottom, x + 1, area.bottom + 4}, RGB(0, 0, 0));
      SetTextColor(dc, RGB(0, 0, 0));
      label(tick.label, {left, area.bottom + 1, left + w, client.bottom}, Align::Center);
    }
  }

  for (size_t s = 0; s < panels.size(); ++s) {
    const int bandTop = area.top + static_cast<int>(s) * panelHeight;
    const RECT band{area.left, bandTop, area.right, s + 1 == panels.size() ? area.bottom : bandTop + panelHeight};
    if (s > 0) Fill(dc, {band.left + 1, band.top, band.right - 1, band.top + 1}, RGB(170, 170, 170));
    const kovhost::AxisRange& range = bands[s].range;
    const int inTop = band.top + kNamesHeight, inBottom = band.bottom - 2;  // under the names
    const auto yOf = [&](double v) {
      return inBottom - static_cast<int>(std::lround((inBottom - inTop) * (v - range.low) / (range.high - range.low)));
    };
    for (const kovhost::Tick& tick : bands[s].ticks) {
      const int y = yOf(tick.value);
      Fill(dc, {area.left + 1, y, area.right - 1, y + 1}, RGB(240, 240, 240));
      const int w = width(tick.label) + 2;
      const int boxTop = std::clamp<int>(y - 9, band.top, band.bottom - 18);  // inside its panel
      const RECT box{area.left - 5 - w, boxTop, area.left - 5, boxTop + 18};
      SetTextColor(dc, RGB(60, 60, 60));
      if (label(tick.label, box, Align::End)) Fill(dc, {area.left - 4, y, area.left, y + 1}, RGB(0, 0, 0));
    }
    int nameX = band.left + 4, nameY = band.top + 1;
    for (size_t k : panels[s].second) {
      const PlotTrace& trace = plot.traces[k];
      // A rating: a dotted line across the panel in the probe's colour.
      if (trace.rating > 0) {
        HPEN dotted = CreatePen(PS_DOT, 1, trace.colour);
        HGDIOBJ was = SelectObject(dc, dotted);
        MoveToEx(dc, area.left + 1, yOf(trace.rating), nullptr);
        LineTo(dc, area.right - 1, yOf(trace.rating));
        SelectObject(dc, was);
        DeleteObject(dotted);
      }
      // Each value held from its row's time to the next row's: a staircase; where rows are
      // denser than pixels, a column shows the lowest to the highest value in it.
      HPEN pen = CreatePen(PS_SOLID, 2, trace.colour);
      HGDIOBJ old = SelectObject(dc, pen);
      const size_t rows = std::min(trace.values.size(), plot.times.size());
      if (rows > static_cast<size_t>(2 * inner)) {
        std::vector<int> lowY(static_cast<size_t>(inner) + 1, INT32_MIN), highY(lowY.size(), INT32_MAX);
        for (size_t r = 0; r < rows; ++r) {
          if (!std::isfinite(trace.values[r])) continue;
          const size_t c = static_cast<size_t>(xOf(plot.times[r]) - area.left - 1);
          const int y = yOf(trace.values[r]);
          lowY[c] = std::max(lowY[c], y);
          highY[c] = std::min(highY[c], y);
        }
        bool drawing = false;
        for (size_t c = 0; c < lowY.size(); ++c) {
          if (lowY[c] == INT32_MIN) {
            drawing = false;
            continue;
          }
          const int x = area.left + 1 + static_cast<int>(c);
          if (drawing) LineTo(dc, x, lowY[c]);
          else MoveToEx(dc, x, lowY[c], nullptr);
          LineTo(dc, x, highY[c] - 1);
          MoveToEx(dc, x, highY[c], nullptr);
          drawing = true;
        }
      } else {
        bool drawing = false;
        for (size_t r = 0; r < rows; ++r) {
          const double v = trace.values[r];
          if (!std::isfinite(v)) {
            drawing = false;
            continue;
          }
          const int x0 = xOf(plot.times[r]);
          const int x1 = xOf(r + 1 < rows ? plot.times[r + 1] : plot.times[r] + plot.dt);
          const int y = yOf(v);
          if (drawing) LineTo(dc, x0, y);
          else MoveToEx(dc, x0, y, nullptr);
          LineTo(dc, std::max(x1, x0 + 1), y);
          drawing = true;
        }
      }
      SelectObject(dc, old);
      DeleteObject(pen);
      // The probe's name (and its rating) on a white ground along the panel's top, left to
      // right, on a second line where the first is full.
      const std::string name = trace.name + (trace.rating > 0 ? " (rated " + kovhost::Engineering(trace.rating, "W") + ")" : "");
      const int w = width(name) + 8;
      if (nameX > band.left + 4 && nameX + w > band.right - 4) nameX = band.left + 4, nameY += 17;
      Fill(dc, {nameX - 2, nameY, std::min<int>(band.right - 2, nameX + w - 2), nameY + 17}, RGB(255, 255, 255));
      SetTextColor(dc, trace.colour);
      Text(dc, *smallFonts_, text::FromUtf8(name), {nameX, nameY, std::min<int>(band.right - 4, nameX + w), nameY + 18}, false);
      nameX += w + 4;
    }
  }
  for (double t : plot.destroyed) {  // a red tick at each step that brought a destruction message
    const int x = xOf(t);
    Fill(dc, {x - 1, area.bottom - 8, x + 2, area.bottom - 1}, RGB(220, 0, 0));
  }
}

}  // namespace workbench
