// Painting the plot of a run: a band per probe on its own scale, each value held over its
// step, ticks in engineering notation with the unit on both axes.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kovhost/plot_axis.h"
#include "text/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/plot_data.h"

namespace workbench {

COLORREF TraceColour(size_t k) {
  static const COLORREF colours[] = {RGB(0, 0, 220), RGB(0, 150, 0), RGB(200, 0, 160), RGB(230, 110, 0),
                                     RGB(0, 150, 170), RGB(120, 60, 0)};
  return colours[k % (sizeof colours / sizeof colours[0])];
}

namespace {

void Fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

void BenchWindow::PaintPlot(HDC dc) {
  RECT client;
  GetClientRect(plot_, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  const PlotData& plot = plotData_;
  const int count = std::max<int>(1, static_cast<int>(plot.traces.size()));
  const int top = 20, bottom = client.bottom - 19;
  const int bandHeight = (bottom - top) / count;

  // Each band's range and ticks first: the widest tick label sets the left margin.
  struct Band {
    kovhost::AxisRange range;
    std::vector<kovhost::Tick> ticks;
  };
  std::vector<Band> bands;
  int margin = 40;
  for (const PlotTrace& trace : plot.traces) {
    double low = INFINITY, high = -INFINITY;
    for (double v : trace.values)
      if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
    if (!(low <= high)) low = high = 0;
    Band band{kovhost::PaddedRange(low, high), {}};
    const int room = std::clamp((bandHeight - 8) / 28, 2, 3);  // labels of the small face, 18 px high, apart
    band.ticks = kovhost::LinearTicks(band.range, room, trace.unit, trace.unit != "\xC2\xB0" "C");
    for (const kovhost::Tick& tick : band.ticks)
      margin = std::max<int>(margin, MeasureMixed(dc, *smallFonts_, text::FromUtf8(tick.label), false).cx + 10);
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
  Text(dc, *smallFonts_, plot.title, {4, 1, client.right - 4, 20}, false);
  const double t0 = plot.times.front();
  const double t1 = std::max(plot.times.back() + plot.dt, t0 + 1e-12);
  const int inner = area.right - area.left - 2;
  const auto xOf = [&](double t) { return area.left + 1 + static_cast<int>(std::lround(inner * (t - t0) / (t1 - t0))); };

  // The time axis: ticks and labels under the area, faint lines through it.
  const std::vector<kovhost::Tick> timeTicks = kovhost::LinearTicks({t0, t1}, 4, plot.xUnit);
  for (const kovhost::Tick& tick : timeTicks) {
    const int x = xOf(tick.value);
    Fill(dc, {x, area.top + 1, x + 1, area.bottom - 1}, RGB(235, 235, 235));
    Fill(dc, {x, area.bottom, x + 1, area.bottom + 4}, RGB(0, 0, 0));
    SetTextColor(dc, RGB(0, 0, 0));
    Text(dc, *smallFonts_, text::FromUtf8(tick.label), {x - 40, area.bottom + 1, x + 40, client.bottom}, false,
         Align::Center);
  }

  for (int s = 0; s < static_cast<int>(plot.traces.size()); ++s) {
    const PlotTrace& trace = plot.traces[static_cast<size_t>(s)];
    const RECT band{area.left, area.top + s * bandHeight, area.right, area.top + (s + 1) * bandHeight};
    if (s > 0) Fill(dc, {band.left + 1, band.top, band.right - 1, band.top + 1}, RGB(170, 170, 170));
    const kovhost::AxisRange& range = bands[static_cast<size_t>(s)].range;
    const int inTop = band.top + 4, inBottom = band.bottom - 4;
    const auto yOf = [&](double v) {
      return inBottom - static_cast<int>(std::lround((inBottom - inTop) * (v - range.low) / (range.high - range.low)));
    };
    for (const kovhost::Tick& tick : bands[static_cast<size_t>(s)].ticks) {
      const int y = yOf(tick.value);
      Fill(dc, {area.left - 4, y, area.left, y + 1}, RGB(0, 0, 0));
      Fill(dc, {area.left + 1, y, area.right - 1, y + 1}, RGB(240, 240, 240));
      SetTextColor(dc, RGB(60, 60, 60));
      Text(dc, *smallFonts_, text::FromUtf8(tick.label), {0, y - 9, area.left - 5, y + 9}, false, Align::End);
    }
    // Each value held from its row's time to the next row's: a staircase; where rows are
    // denser than pixels, a column shows the lowest to the highest value in it.
    HPEN pen = CreatePen(PS_SOLID, 2, trace.colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const size_t rows = std::min(trace.values.size(), plot.times.size());
    if (rows > static_cast<size_t>(2 * inner)) {
      // Denser than pixels: per column the lowest to the highest value.
      std::vector<int> lowY(static_cast<size_t>(inner) + 1, INT32_MIN), highY(lowY.size(), INT32_MAX);
      for (size_t k = 0; k < rows; ++k) {
        if (!std::isfinite(trace.values[k])) continue;
        const size_t c = static_cast<size_t>(std::clamp<int>(xOf(plot.times[k]) - area.left - 1, 0, inner));
        const int y = yOf(trace.values[k]);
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
      for (size_t k = 0; k < rows; ++k) {
        const double v = trace.values[k];
        if (!std::isfinite(v)) {
          drawing = false;
          continue;
        }
        const int x0 = xOf(plot.times[k]);
        const int x1 = xOf(k + 1 < rows ? plot.times[k + 1] : plot.times[k] + plot.dt);
        const int y = yOf(v);
        if (drawing) LineTo(dc, x0, y);
        else MoveToEx(dc, x0, y, nullptr);
        LineTo(dc, std::max(x1, x0 + 1), y);
        drawing = true;
      }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    // The probe's name on a white ground over its band's top left corner.
    const std::u16string name = text::FromUtf8(trace.name);
    const int nameWidth = MeasureMixed(dc, *smallFonts_, name, false).cx;
    Fill(dc, {band.left + 2, band.top + 1, std::min<int>(band.right - 2, band.left + nameWidth + 8), band.top + 18},
         RGB(255, 255, 255));
    SetTextColor(dc, trace.colour);
    Text(dc, *smallFonts_, name, {band.left + 4, band.top + 1, band.right - 4, band.top + 19}, false);
  }
  for (double t : plot.destroyed) {  // a red tick at each step that brought a destruction message
    const int x = xOf(t);
    Fill(dc, {x - 1, area.bottom - 8, x + 2, area.bottom - 1}, RGB(220, 0, 0));
  }
}

}  // namespace workbench
