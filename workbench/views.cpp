// Painting the palette and the canvas.
#include <algorithm>
#include <cstdlib>

#include "text/utf8.h"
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
  // The host's own parts, named in the bench's English: left to right, from the start side.
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  Text(dc, *boldFonts_, u"Host parts", {10, Layout::kHostHeading, client.right - 10, Layout::kHostTop}, false,
       rtl ? Align::End : Align::Start);
  for (size_t i = 0; i < std::size(kHostItems); ++i) {
    const int top = Layout::kHostTop + static_cast<int>(i) * Layout::kHostHeight;
    const RECT row{4, top, client.right - 4, top + Layout::kHostHeight};
    const bool armed = static_cast<int>(i) == armedHost_;
    if (armed) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(armed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    Part sample;
    sample.type = kHostItems[i].type;
    // Half size: 12 x 24 pixels (a ground 12 x 10), mirrored into place in a mirrored palette.
    const int height = sample.type == Part::Type::Ground ? 10 : 24;
    PaintHostPart(dc, sample, Layout::kPictureX + 10, top + (Layout::kHostHeight - height) / 2, 1);
    Text(dc, *fonts_, text::FromUtf8(kHostItems[i].name), {Layout::kPictureX + 44, top, row.right - 4, row.bottom},
         false, rtl ? Align::End : Align::Start);
  }
}

void BenchWindow::PaintHostPart(HDC dc, const Part& part, int left, int top, int scale) {
  // Drawn in a box of 24 x 48 (a ground 24 x 20) units of `scale` / 2 pixels: leads from the
  // points at the top and bottom middle, the body between.
  const auto X = [&](int u) { return left + u * scale / 2; };
  const auto Y = [&](int u) { return top + u * scale / 2; };
  HPEN pen = CreatePen(PS_SOLID, std::max(1, scale), RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const auto line = [&](int x0, int y0, int x1, int y1) {
    MoveToEx(dc, X(x0), Y(y0), nullptr);
    LineTo(dc, X(x1), Y(y1));
  };
  switch (part.type) {
    case Part::Type::Ground:
      line(12, 0, 12, 8), line(2, 8, 22, 8), line(6, 13, 18, 13), line(10, 18, 14, 18);
      break;
    case Part::Type::Resistor:
      line(12, 0, 12, 12), line(12, 36, 12, 48);
      Rectangle(dc, X(7), Y(12), X(17), Y(36));
      break;
    case Part::Type::Capacitor:
      line(12, 0, 12, 21), line(12, 27, 12, 48), line(3, 21, 21, 21), line(3, 27, 21, 27);
      break;
    case Part::Type::Inductor:
      line(12, 0, 12, 10), line(12, 38, 12, 48);
      for (int k = 0; k < 4; ++k) Arc(dc, X(6), Y(10 + 7 * k), X(18), Y(17 + 7 * k), X(12), Y(17 + 7 * k), X(12), Y(10 + 7 * k));
      break;
    case Part::Type::VoltageSource:
    case Part::Type::CurrentSource:
      line(12, 0, 12, 12), line(12, 36, 12, 48);
      Ellipse(dc, X(0), Y(12), X(24), Y(36));
      if (part.type == Part::Type::VoltageSource) {
        line(12, 16, 12, 22), line(9, 19, 15, 19), line(9, 31, 15, 31);  // + above, - below
      } else {
        line(12, 31, 12, 17), line(8, 21, 12, 17), line(16, 21, 12, 17);  // an arrow, bottom to top
      }
      break;
    case Part::Type::Plugin:
      break;
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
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

  // The wires under the parts: across, then down; a dot where one ends on another.
  for (const Wire& w : sheet_.Wires()) {
    HPEN pen = CreatePen(PS_SOLID, 2, w.number == selectedWire_ ? RGB(220, 0, 0) : RGB(0, 0, 140));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, w.a.at.x, w.a.at.y, nullptr);
    LineTo(dc, w.b.at.x, w.a.at.y);
    LineTo(dc, w.b.at.x, w.b.at.y);
    SelectObject(dc, old);
    DeleteObject(pen);
    for (const WireEnd* e : {&w.a, &w.b})
      if (e->part.empty()) {
        const RECT r{e->at.x - 3, e->at.y - 3, e->at.x + 4, e->at.y + 4};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
  }

  HBRUSH pointBrush = CreateSolidBrush(RGB(0, 160, 0));
  HBRUSH armedBrush = CreateSolidBrush(RGB(220, 0, 0));
  for (const Part& part : sheet_.Parts()) {
    if (part.type == Part::Type::Plugin) {
      if (const Instance* i = model_->Find(text::FromUtf8(part.name)))
        DrawKeyed(dc, PixelsOf(i->symbol), part.at.x, part.at.y, Layout::kScale, false);
    } else {
      PaintHostPart(dc, part, part.at.x, part.at.y, 2);
    }
    for (size_t k = 0; k < part.points.size(); ++k) {
      const Spot p = part.Point(k);
      const bool armed = wireStart_ && wireStart_->part == part.name && wireStart_->point == static_cast<int>(k);
      const RECT r{p.x - 3, p.y - 3, p.x + 4, p.y + 4};
      FrameRect(dc, &r, armed ? armedBrush : pointBrush);
    }
    const int right = part.at.x + part.width;
    SetTextColor(dc, RGB(0, 0, 0));
    Text(dc, *fonts_, text::FromUtf8(part.name), {right + 6, part.at.y, right + 150, part.at.y + 22}, false);
    if (!part.value.empty()) {
      SetTextColor(dc, RGB(90, 90, 90));
      Text(dc, *smallFonts_, text::FromUtf8(part.value), {right + 6, part.at.y + 20, right + 150, part.at.y + 56}, false);
    }
    if (text::FromUtf8(part.name) == selected_) {
      const RECT frame{part.at.x - 4, part.at.y - 4, right + 4, part.at.y + part.height + 4};
      DrawFocusRect(dc, &frame);
    }
  }
  DeleteObject(armedBrush);
  DeleteObject(pointBrush);

  // The probes, each named by its first heading in the colour of its curve.
  const std::vector<std::string> headings = sheet_.ProbeHeadings();
  size_t heading = 0;
  for (const ProbeRef& probe : sheet_.Probes()) {
    if (heading >= headings.size()) break;
    Spot anchor{};
    size_t count = 1;
    if (probe.target[0] == 'w') {
      const Wire* w = sheet_.FindWire(std::atoi(probe.target.c_str() + 1));
      if (!w) continue;
      // Beside the middle of the wire's longer leg: above one across, right of one down.
      if (std::abs(w->b.at.x - w->a.at.x) >= std::abs(w->b.at.y - w->a.at.y))
        anchor = {(w->a.at.x + w->b.at.x) / 2 - 20, w->a.at.y - 19};
      else
        anchor = {w->b.at.x + 5, (w->a.at.y + w->b.at.y) / 2 - 9};
    } else if (const Part* part = sheet_.FindPart(probe.target)) {
      anchor = {part->at.x, part->at.y + part->height + 2};
      count = part->type == Part::Type::Plugin ? 3 : 1;
    }
    std::string label;
    for (size_t k = 0; k < count && heading + k < headings.size(); ++k) label += (k ? " " : "") + headings[heading + k];
    SetTextColor(dc, TraceColour(heading));
    Text(dc, *smallFonts_, text::FromUtf8(label), {anchor.x, anchor.y, anchor.x + 170, anchor.y + 36}, false);
    heading += count;
  }
}

}  // namespace workbench
