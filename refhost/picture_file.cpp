// Enlarging pictures and laying them out on a contact sheet.
#include "refhost/picture_file.h"

#include <algorithm>
#include <vector>

#include "refhost/png_file.h"

namespace refhost {

namespace {

// Turns the module's pictures into enlarged images and composes them on one sheet. ContactSheet
// fetches each picture through the exports, reads its pixels, gives the handle back and enlarges
// the copy. Only when all have been read does it size the tiles, fill the background and place the
// two rows. The PNG writers are thin wrappers that stop at the first step that fails.
constexpr uint32_t kSheetBackground = 0x404040;
constexpr uint32_t kPointFrame = 0x00C000;
constexpr int kGap = 16;  // sheet pixels around and between cells

// Scales each 8-bit channel to three quarters, rounding down: 0xFF8000 becomes 0xBF6000. Working
// channel by channel keeps one from borrowing bits from the next.
uint32_t Darker(uint32_t c) {
  auto part = [&](int shift) { return static_cast<uint32_t>(((c >> shift) & 0xFF) * 3 / 4) << shift; };
  return part(16) | part(8) | part(0);
}

// Copies without clipping, so the caller must have made the sheet large enough for the picture at
// this position.
void Paste(Pixels& sheet, const Pixels& picture, int left, int top) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      sheet.rgb[static_cast<size_t>(top + y) * sheet.width + left + x] = picture.At(x, y);
}

// A frame two sheet pixels wide inside the enlarged pixel (x, y).
void FramePixel(Pixels& enlarged, int x, int y, int scale) {
  for (int dy = 0; dy < scale; ++dy)
    for (int dx = 0; dx < scale; ++dx) {
      // At scale 12 this leaves an 8 x 8 centre showing the picture; at scale 4 or less the frame
      // covers the whole pixel.
      const bool edge = dx < 2 || dy < 2 || dx >= scale - 2 || dy >= scale - 2;
      const int px = x * scale + dx, py = y * scale + dy;
      // A connection point may lie on or beyond the right or bottom edge of the picture; that part
      // of its frame is dropped.
      if (edge && px < enlarged.width && py < enlarged.height)
        enlarged.rgb[static_cast<size_t>(py) * enlarged.width + px] = kPointFrame;
    }
}

}  // namespace

Pixels Enlarge(const Pixels& pixels, int scale) {
  Pixels out;
  out.width = pixels.width * scale;
  out.height = pixels.height * scale;
  out.rgb.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      // Integer division maps back to the source: at scale 12, output columns 24 to 35 all show
      // source column 2, and column 24 carries the grid line.
      const uint32_t c = pixels.At(x / scale, y / scale);
      // Grid lines take 2 * scale - 1 of each square's pixels: 7 of 16 at scale 4, but 5 of 9 at
      // scale 3, where they would outweigh the picture's own colours.
      const bool gridLine = scale >= 4 && (x % scale == 0 || y % scale == 0);
      out.rgb[static_cast<size_t>(y) * out.width + x] = gridLine ? Darker(c) : c;
    }
  return out;
}

bool WriteBitmapPng(HBITMAP bitmap, const std::wstring& path, int scale) {
  Pixels pixels;
  return ReadBitmapPixels(bitmap, pixels) && WritePng(Enlarge(pixels, scale), path);
}

// sheet is assigned only after every picture has been read, so a false return leaves the caller's
// sheet as it was.
bool ContactSheet(const Exports& api, int scale, const SheetCaptions* captions, Pixels& sheet) {
  std::vector<Pixels> entries, symbols;
  for (int entry = 0; entry <= 6; ++entry) {
    void* bitmap = nullptr;
    api.ImagCompo(entry, &bitmap, 0);
    Pixels pixels;
    const bool read = ReadBitmapPixels(static_cast<HBITMAP>(bitmap), pixels);
    // Called before the read is judged, so that the handle is given back on the failing path too.
    api.SupImage(&bitmap);
    if (!read) return false;
    entries.push_back(Enlarge(pixels, scale));
  }
  for (uint16_t kind = 0; kind <= 5; ++kind) {
    TCompoRec compo{};
    compo.Kind = kind;
    void* bitmap = nullptr;
    api.DonneCompo(&bitmap, &compo, 1);
    Pixels pixels;
    const bool read = ReadBitmapPixels(static_cast<HBITMAP>(bitmap), pixels);
    api.SupImage(&bitmap);
    if (!read) return false;
    Pixels enlarged = Enlarge(pixels, scale);
    // compo went in with only Kind set, so the points used here are those DonneCompo wrote into
    // it. The second test keeps k inside Points whatever the count says. Framing comes after
    // enlarging because the frame is measured in sheet pixels.
    for (int k = 0; k < compo.PointCount && k < KOVRIM_MAX_POINTS; ++k)
      FramePixel(enlarged, compo.Points[k].X, compo.Points[k].Y, scale);
    symbols.push_back(enlarged);
  }

  // Every tile is as wide as the widest picture; each row as high as its highest. Captions
  // take two lines under each tile or as many as the longest needs in the face of its
  // script (an Arabic line is taller than a Latin one), and tiles widen to hold a word.
  const auto tallest = [](const std::vector<Pixels>& row) {
    int h = 0;
    for (const Pixels& p : row) h = std::max(h, p.height);
    return h;
  };
  int cellWidth = 0;
  for (const auto* row : {&entries, &symbols})
    for (const Pixels& p : *row) cellWidth = std::max(cellWidth, p.width);
  int captionHeight = 0;
  if (captions) {
    // The width must be final before the heights are measured, since it decides where captions
    // wrap. A pixelHeight of 20 gives at least 160 wide and 60 high.
    cellWidth = std::max(cellWidth, captions->style.pixelHeight * 8);
    captionHeight = captions->style.pixelHeight * 3;
    for (const auto* texts : {&captions->entries, &captions->symbols})
      for (const std::u16string& text : *texts)
        captionHeight = std::max(captionHeight, CaptionHeight(cellWidth, text, captions->style) + kGap / 2 + 2);
  }
  const int entriesHeight = tallest(entries), symbolsHeight = tallest(symbols);
  sheet = Pixels{};
  // Seven entries in cells 200 wide give 16 + 7 * 216 = 1528. The six symbols use the same cells,
  // so the top row sets the width.
  sheet.width = kGap + static_cast<int>(entries.size()) * (cellWidth + kGap);
  sheet.height = kGap + entriesHeight + captionHeight + kGap + symbolsHeight + captionHeight + kGap;
  sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height, kSheetBackground);
  const auto place = [&](const std::vector<Pixels>& row, int rowHeight, const std::vector<std::u16string>* texts, int top) {
    for (size_t i = 0; i < row.size(); ++i) {
      const int left = kGap + static_cast<int>(i) * (cellWidth + kGap);
      Paste(sheet, row[i], left + (cellWidth - row[i].width) / 2, top);
      // texts is null when there are no captions, so captions is not dereferenced below in that
      // case. A list shorter than the row leaves the remaining tiles bare.
      if (texts && i < texts->size() && !(*texts)[i].empty()) {
        CaptionStyle style = captions->style;
        // The style is copied so that the caption can take the sheet's background without changing
        // the caller's.
        style.background = kSheetBackground;
        DrawCaption(sheet, left, top + rowHeight + kGap / 2, cellWidth, captionHeight - kGap / 2, (*texts)[i], style);
      }
    }
  };
  place(entries, entriesHeight, captions ? &captions->entries : nullptr, kGap);
  // The second row starts below the top gap, the first row with its captions, and one more gap;
  // this must agree with the sum in sheet.height.
  place(symbols, symbolsHeight, captions ? &captions->symbols : nullptr, 2 * kGap + entriesHeight + captionHeight);
  return true;
}

bool WriteContactSheet(const Exports& api, const std::wstring& path, int scale, const SheetCaptions* captions) {
  Pixels sheet;
  return ContactSheet(api, scale, captions, sheet) && WritePng(sheet, path);
}

}  // namespace refhost
