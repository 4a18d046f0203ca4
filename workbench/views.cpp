// Painting the palette, the canvas and the plot of a run.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kovhost/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/drawing.h"
#include "workbench/plot_colours.h"

namespace workbench {

namespace {

bool Mirrored(HDC dc) { return (GetLayout(dc) & LAYOUT_RTL) != 0; }

std::string Short(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

}  // namespace

RECT BenchWindow::PictureRect(size_t item) const {
  const refhost::Pixels& p = itemPixels_[item];
  const int y = Layout::kItemTop + static_cast<int>(item) * Layout::kItemHeight + (Layout::kItemHeight - 32) / 2;
  return {Layout::kPictureX, y, Layout::kPictureX + p.width * Layout::kScale, y + p.height * Layout::kScale};
}

void BenchWindow::PaintPalette(HDC dc) {
  RECT client;
  GetClientRect(palette_, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  const bool rtl = RightToLeft();
  DrawMixed(dc, *boldFonts_, model_->PageName(), {10, 10, client.right - 10, Layout::kItemTop - 6}, rtl);
  for (size_t i = 0; i < model_->Items().size(); ++i) {
    const RECT row{4, Layout::kItemTop + static_cast<int>(i) * Layout::kItemHeight, client.right - 4,
                   Layout::kItemTop + static_cast<int>(i + 1) * Layout::kItemHeight};
    if (static_cast<int>(i) == armedItem_) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(static_cast<int>(i) == armedItem_ ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    const RECT pic = PictureRect(i);
    DrawKeyed(dc, itemPixels_[i], pic.left, pic.top, Layout::kScale, Mirrored(dc));
    DrawMixed(dc, *fonts_, model_->Items()[i].name, {pic.right + 12, row.top, row.right - 4, row.bottom}, rtl);
  }
}

void BenchWindow::PaintCanvas(HDC dc) {
  RECT client;
  GetClientRect(canvas_, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HBRUSH dot = CreateSolidBrush(RGB(200, 200, 210));
  for (int y = 10; y < client.bottom; y += 20)
    for (int x = 10; x < client.right; x += 20) {
      const RECT r{x, y, x + 1, y + 1};
      FillRect(dc, &r, dot);
    }
  DeleteObject(dot);
  SetBkMode(dc, TRANSPARENT);
  HBRUSH pointBrush = CreateSolidBrush(RGB(0, 160, 0));
  for (const Instance& i : model_->Instances()) {
    const refhost::Pixels pixels = PixelsOf(i.symbol);
    DrawKeyed(dc, pixels, i.at.x, i.at.y, Layout::kScale, false);
    for (uint16_t k = 0; k < i.record.PointCount && k < KOVRIM_MAX_POINTS; ++k) {
      const int cx = i.at.x + i.record.Points[k].X * Layout::kScale + Layout::kScale / 2;
      const int cy = i.at.y + i.record.Points[k].Y * Layout::kScale + Layout::kScale / 2;
      const RECT r{cx - 3, cy - 3, cx + 4, cy + 4};
      FrameRect(dc, &r, pointBrush);
    }
    const int w = i.record.SymWidth * Layout::kScale, h = i.record.SymHeight * Layout::kScale;
    SetTextColor(dc, RGB(0, 0, 0));
    DrawMixed(dc, *fonts_, i.Name(), {i.at.x + w + 8, i.at.y, i.at.x + w + 120, i.at.y + h}, false);
    if (i.Name() == selected_) {
      const RECT frame{i.at.x - 4, i.at.y - 4, i.at.x + w + 4, i.at.y + h + 4};
      DrawFocusRect(dc, &frame);
    }
  }
  DeleteObject(pointBrush);
}

void BenchWindow::PaintPlot(HDC dc) {
  RECT client;
  GetClientRect(plot_, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  const RECT area{76, 22, client.right - 8, client.bottom - 20};
  FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  if (!run_) {
    SetTextColor(dc, RGB(120, 120, 120));
    DrawMixed(dc, *smallFonts_, u"No run yet", area, false, Align::Center);
    return;
  }
  const std::vector<kovhost::StepRecord>& steps = run_->Trace().steps;
  SetTextColor(dc, RGB(0, 0, 0));
  DrawMixed(dc, *smallFonts_, runTitle_, {4, 2, client.right - 4, 20}, false);
  if (steps.empty()) return;
  const double t0 = steps.front().time, t1 = std::max(steps.back().time, t0 + 1e-12);
  const double span = t1 - t0;
  // One band per series, each on its own scale, so that no curve hides another.
  const int bandHeight = (area.bottom - area.top) / static_cast<int>(kSeriesCount);
  for (size_t s = 0; s < kSeriesCount; ++s) {
    const Series& series = kSeries[s];
    const RECT band{area.left, area.top + static_cast<int>(s) * bandHeight, area.right,
                    area.top + static_cast<int>(s + 1) * bandHeight};
    if (s > 0) {
      const RECT rule{band.left + 1, band.top, band.right - 1, band.top + 1};
      FillRect(dc, &rule, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    }
    double low = series.value(steps[0]), high = low;
    for (const kovhost::StepRecord& r : steps) {
      low = std::min(low, series.value(r));
      high = std::max(high, series.value(r));
    }
    const std::string range = high > low ? Short(low) + "\xE2\x80\xA6" + Short(high) : Short(low);
    if (!(high > low)) {  // a constant: drawn across the middle of its band
      const double pad = low != 0 ? std::fabs(low) * 0.1 : 1;
      low -= pad;
      high += pad;
    }
    std::vector<POINT> line;
    for (const kovhost::StepRecord& r : steps) {
      const double x = band.left + 1 + (band.right - band.left - 3) * (steps.size() == 1 ? 0 : (r.time - t0) / span);
      const double y = band.bottom - 4 - (band.bottom - band.top - 8) * (series.value(r) - low) / (high - low);
      line.push_back({static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))});
    }
    HPEN pen = CreatePen(PS_SOLID, 2, series.colour);
    HGDIOBJ old = SelectObject(dc, pen);
    if (line.size() == 1) line.push_back({line[0].x + 2, line[0].y});
    Polyline(dc, line.data(), static_cast<int>(line.size()));
    SelectObject(dc, old);
    DeleteObject(pen);
    SetTextColor(dc, series.colour);
    DrawMixed(dc, *smallFonts_, kovhost::FromUtf8(std::string(series.name) + " (" + series.unit + ")"),
              {2, band.top, area.left - 2, band.top + 16}, false);
    DrawMixed(dc, *smallFonts_, kovhost::FromUtf8(range), {0, band.top + 16, area.left - 2, band.top + 30}, false,
              Align::End);
  }
  SetTextColor(dc, RGB(0, 0, 0));
  DrawMixed(dc, *smallFonts_, kovhost::FromUtf8(Short(t0) + " s"), {area.left, area.bottom, area.left + 80, client.bottom}, false);
  DrawMixed(dc, *smallFonts_, kovhost::FromUtf8(Short(steps.back().time) + " s"),
            {area.right - 80, area.bottom, area.right, client.bottom}, false, Align::End);
  for (size_t k = 0; k < steps.size(); ++k) {  // a red tick at each step that brought a destruction message
    if (!steps[k].destroyed) continue;
    const int x = area.left + 1 + static_cast<int>((area.right - area.left - 3) * (steps[k].time - t0) / span);
    const RECT tick{x - 1, area.bottom - 8, x + 2, area.bottom - 1};
    HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
    FillRect(dc, &tick, red);
    DeleteObject(red);
  }
}

}  // namespace workbench
