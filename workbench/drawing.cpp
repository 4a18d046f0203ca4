// Drawing helpers.
#include "workbench/drawing.h"

namespace workbench {

// Paints each source pixel as a scale-by-scale filled square and skips those in kKeyColour, so
// what is already on the DC shows through there.
void DrawKeyed(HDC dc, const refhost::Pixels& pixels, int x, int y, int scale, bool mirroredDc, int turns) {
  for (int py = 0; py < pixels.height; ++py) {
    for (int px = 0; px < pixels.width; ++px) {
      const uint32_t c = pixels.At(px, py);
      if (c == kKeyColour) continue;
      int column = mirroredDc ? pixels.width - 1 - px : px, row = py;
      for (int k = 0; k < turns; ++k) {  // a quarter clockwise in a box of the turned size
        // Odd turns start from a box already on its side, so its height is the source width. In a
        // 3x2 image, one turn takes column 0, row 0 to column 1, row 0, the new top right.
        const int height = k % 2 ? pixels.width : pixels.height;
        const int turned = height - 1 - row;
        row = column, column = turned;
      }
      const RECT r{x + column * scale, y + row * scale, x + (column + 1) * scale, y + (row + 1) * scale};
      // The pixel holds red in its high byte, while a COLORREF holds it in the low one.
      HBRUSH brush = CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
      FillRect(dc, &r, brush);
      DeleteObject(brush);
    }
  }
}

refhost::Pixels PixelsOf(HBITMAP bitmap) {
  refhost::Pixels pixels;
  // A null bitmap skips the read and yields default-constructed Pixels.
  if (bitmap) refhost::ReadBitmapPixels(bitmap, pixels);
  return pixels;
}

}  // namespace workbench
