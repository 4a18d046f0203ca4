// Painting the palette and the canvas.
#include <algorithm>

#include "kovhost/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/drawing.h"

namespace workbench {

namespace {

bool Mirrored(HDC dc) { return (GetLayout(dc) & LAYOUT_RTL) != 0; }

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
  Text(dc, *boldFonts_, model_->PageName(), {10, 4, client.right - 10, Layout::kItemTop - 2}, rtl);
  for (size_t i = 0; i < model_->Items().size(); ++i) {
    const RECT row{4, Layout::kItemTop + static_cast<int>(i) * Layout::kItemHeight, client.right - 4,
                   Layout::kItemTop + static_cast<int>(i + 1) * Layout::kItemHeight};
    if (static_cast<int>(i) == armedItem_) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(static_cast<int>(i) == armedItem_ ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    const RECT pic = PictureRect(i);
    DrawKeyed(dc, itemPixels_[i], pic.left, pic.top, Layout::kScale, Mirrored(dc));
    Text(dc, *fonts_, model_->Items()[i].name, {pic.right + 12, row.top, row.right - 4, row.bottom}, rtl);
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
    Text(dc, *fonts_, i.Name(), {i.at.x + w + 8, i.at.y, i.at.x + w + 120, i.at.y + h}, false);
    if (i.Name() == selected_) {
      const RECT frame{i.at.x - 4, i.at.y - 4, i.at.x + w + 4, i.at.y + h + 4};
      DrawFocusRect(dc, &frame);
    }
  }
  DeleteObject(pointBrush);
}

}  // namespace workbench
