// Painting the palette and the canvas.
#include <algorithm>
#include <cstdlib>

#include "text/utf8.h"
#include "workbench/bench_window.h"
#include "workbench/drawing.h"

namespace workbench {

namespace {

// The answer comes from the device context being painted. PaintPalette hands it to DrawKeyed with
// each picture, while its text goes by RightToLeft() instead.
bool Mirrored(HDC dc) { return (GetLayout(dc) & LAYOUT_RTL) != 0; }

}  // namespace

// The top edge is set so that a picture 32 pixels high sits in the middle of its row; one of
// another height keeps that same top edge. `item` indexes itemPixels_ unchecked, so PaintPalette,
// which loops over the model's items, needs a picture for each of them.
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
    // The highlight goes down before the picture and the name, which are drawn over it. The index
    // is compared as an int, so a negative armedItem_ matches no row.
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

// The shapes below are written once, for an unturned part; `at` turns and scales each coordinate,
// so nothing may be drawn past it. The palette calls this with scale 1, the canvas with scale 2,
// where a unit is one pixel.
void BenchWindow::PaintHostPart(HDC dc, const Part& part, int left, int top, int scale) {
  // Drawn in a box of 24 x 48 (a ground 24 x 20) units of `scale` / 2 pixels: leads from the
  // points at the top and bottom middle, the body between; turned as the part is.
  const int w = 24, h = part.type == Part::Type::Ground ? 20 : 48;
  const auto at = [&](int u, int v) {
    for (int k = 0; k < part.turns; ++k) {  // a quarter clockwise in a box of the turned size
      // The box is 24 x 48 before an even turn and 48 x 24 before an odd one. The top point (12,
      // 0) of a resistor goes to (48, 12), the middle of the right side, after one turn and to
      // (12, 48), the bottom, after two.
      const int height = k % 2 ? w : h;
      // Worked out before v is overwritten, since the new u depends on the old v.
      const int turned = height - v;
      v = u, u = turned;
    }
    return POINT{left + u * scale / 2, top + v * scale / 2};
  };
  HPEN pen = CreatePen(PS_SOLID, std::max(1, scale), RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // With the null brush Rectangle and Ellipse draw outlines only, so the palette's highlight or
  // the canvas's dots show through the bodies.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const auto line = [&](int u0, int v0, int u1, int v1) {
    const POINT a = at(u0, v0), b = at(u1, v1);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
  };
  const auto box = [&](int u0, int v0, int u1, int v1) {
    const POINT a = at(u0, v0), b = at(u1, v1);
    // Turning can swap which corner is left or top, so the edges are sorted again. For the
    // resistor's body, (7, 12) to (17, 36), one turn gives the corners (36, 7) and (12, 17), hence
    // the box 12, 7, 36, 17.
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  };
  switch (part.type) {
    case Part::Type::Ground:
      line(12, 0, 12, 8), line(2, 8, 22, 8), line(6, 13, 18, 13), line(10, 18, 14, 18);
      break;
    case Part::Type::Resistor: {
      line(12, 0, 12, 12), line(12, 36, 12, 48);
      const RECT r = box(7, 12, 17, 36);
      Rectangle(dc, r.left, r.top, r.right, r.bottom);
      break;
    }
    case Part::Type::Capacitor:
      line(12, 0, 12, 21), line(12, 27, 12, 48), line(3, 21, 21, 21), line(3, 27, 21, 27);
      break;
    case Part::Type::Inductor:
      line(12, 0, 12, 10), line(12, 38, 12, 48);
      // Four bumps of 7 units fill the gap between the leads, from 10 to 38.
      for (int k = 0; k < 4; ++k) {
        const RECT r = box(6, 10 + 7 * k, 18, 17 + 7 * k);
        // Arc runs counterclockwise by default, so going from the bottom to the top of the box
        // draws its right half. Both ends pass through `at`, and a turn keeps the direction, so
        // the bumps stay on the same side of the part.
        const POINT from = at(12, 17 + 7 * k), to = at(12, 10 + 7 * k);
        Arc(dc, r.left, r.top, r.right, r.bottom, from.x, from.y, to.x, to.y);
      }
      break;
    case Part::Type::VoltageSource:
    case Part::Type::CurrentSource: {
      line(12, 0, 12, 12), line(12, 36, 12, 48);
      const RECT r = box(0, 12, 24, 36);
      Ellipse(dc, r.left, r.top, r.right, r.bottom);
      if (part.type == Part::Type::VoltageSource) {
        line(12, 16, 12, 22), line(9, 19, 15, 19), line(9, 31, 15, 31);  // + above, - below
      } else {
        line(12, 31, 12, 17), line(8, 21, 12, 17), line(16, 21, 12, 17);  // an arrow, bottom to top
      }
      break;
    }
    case Part::Type::Plugin:
      break;
  }
  // The old objects go back in before the pen is deleted, because a pen must not be deleted while
  // it is selected. The null brush is a stock object and needs no deleting.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void BenchWindow::PaintCanvas(HDC dc) {
  SyncInstances();
  RECT client;
  GetClientRect(canvas_, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HBRUSH dot = CreateSolidBrush(RGB(200, 200, 210));
  for (int y = 10; y < client.bottom; y += 20)
    for (int x = 10; x < client.right; x += 20) {
      // FillRect leaves out the right and bottom edges, so this is a single pixel.
      const RECT r{x, y, x + 1, y + 1};
      FillRect(dc, &r, dot);
    }
  DeleteObject(dot);
  SetBkMode(dc, TRANSPARENT);

  // The wires under the parts, along their routes; a dot at each junction.
  for (const Wire& w : sheet_.Wires()) {
    HPEN pen = CreatePen(PS_SOLID, 2, w.number == selectedWire_ ? RGB(220, 0, 0) : RGB(0, 0, 140));
    HGDIOBJ old = SelectObject(dc, pen);
    // The first spot only moves the pen and each later one draws a segment to itself; an empty
    // path draws nothing.
    for (size_t k = 0; k < w.path.size(); ++k)
      k ? LineTo(dc, w.path[k].x, w.path[k].y) : MoveToEx(dc, w.path[k].x, w.path[k].y, nullptr);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  for (const Spot& d : sheet_.Dots()) {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, d.x - 4, d.y - 4, d.x + 5, d.y + 5);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
  }

  // Made once and shared by the points of all parts, then deleted after the loop.
  HBRUSH pointBrush = CreateSolidBrush(RGB(0, 160, 0));
  HBRUSH armedBrush = CreateSolidBrush(RGB(220, 0, 0));
  for (const Part& part : sheet_.Parts()) {
    if (part.type == Part::Type::Plugin) {
      // A plug-in part whose name the model does not find gets no picture, but its points and
      // label are still drawn.
      if (const Instance* i = model_->Find(text::FromUtf8(part.name)))
        DrawKeyed(dc, PixelsOf(i->symbol), part.at.x, part.at.y, Layout::kScale, false, part.turns);
    } else {
      PaintHostPart(dc, part, part.at.x, part.at.y, 2);
    }
    for (size_t k = 0; k < part.points.size(); ++k) {
      const Spot p = part.Point(k);
      const bool armed = wireStart_ && wireStart_->part == part.name && wireStart_->point == static_cast<int>(k);
      // A square of 7 x 7 pixels with the point in its centre.
      const RECT r{p.x - 3, p.y - 3, p.x + 4, p.y + 4};
      FrameRect(dc, &r, armed ? armedBrush : pointBrush);
    }
    // The label: the name, then the value (the lines of ValueLines), in the sheet's box.
    const Box label = LabelBox(part, sheet_.Parts());
    SetTextColor(dc, RGB(0, 0, 0));
    Text(dc, *fonts_, text::FromUtf8(part.name), {label.x, label.y, label.x + label.w, label.y + 20}, false);
    SetTextColor(dc, RGB(90, 90, 90));
    int y = label.y + 20;
    for (const std::string& line : ValueLines(part)) {
      Text(dc, *smallFonts_, text::FromUtf8(line), {label.x, y, label.x + label.w, y + 18}, false);
      y += 18;
    }
    // The part's name is UTF-8 and the selection UTF-16, hence the conversion.
    if (text::FromUtf8(part.name) == selected_) {
      const RECT frame{part.at.x - 4, part.at.y - 4, part.at.x + part.width + 4, part.at.y + part.height + 4};
      // DrawFocusRect works by XOR, so a second call on the same pixels would erase the frame; it
      // relies on the background having been filled afresh above.
      DrawFocusRect(dc, &frame);
    }
  }
  DeleteObject(armedBrush);
  DeleteObject(pointBrush);

  // The probes, each named by its headings in the colour of its first curve: a wire's beside
  // it, a part's on its label's last line.
  const std::vector<std::string> headings = sheet_.ProbeHeadings();
  // Index into the flat list of headings, and also the colour's number. It advances by each
  // probe's count: after a part with two headings, a wire probed next takes headings[2] and colour
  // 2.
  size_t heading = 0;
  for (const ProbeRef& probe : sheet_.Probes()) {
    if (heading >= headings.size()) break;
    Box box{};
    std::vector<std::string> lines{headings[heading]};
    size_t count = 1;
    if (probe.target[0] == 'w') {
      // The digits after the 'w' are the wire's number: "w3" looks up wire 3. If there is no such
      // wire the probe is passed over and uses up no heading.
      const Wire* w = sheet_.FindWire(std::atoi(probe.target.c_str() + 1));
      if (!w) continue;
      box = sheet_.ProbeLabelBox(*w, 7 * static_cast<int>(lines[0].size()) + 6);
    } else if (const Part* part = sheet_.FindPart(probe.target)) {
      lines = ProbeLines(*part);
      const Box l = LabelBox(*part, sheet_.Parts());
      // Counted up from the label's bottom so that the last line ends there. With y 100, height 56
      // and two lines, the first starts at 120 and the second at 138, ending at 156.
      box = {l.x, l.y + l.h - 18 * static_cast<int>(lines.size()), l.w, 18};
      count = PartProbeHeadings(*part).size();
    }
    SetTextColor(dc, TraceColour(heading));
    for (const std::string& line : lines) {
      Text(dc, *smallFonts_, text::FromUtf8(line), {box.x, box.y, box.x + box.w, box.y + box.h}, false);
      box.y += 18;
    }
    heading += count;
  }
}

}  // namespace workbench
