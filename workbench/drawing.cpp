// Drawing helpers.
#include "workbench/drawing.h"

namespace workbench {

void DrawKeyed(HDC dc, const refhost::Pixels& pixels, int x, int y, int scale, bool mirroredDc) {
  for (int py = 0; py < pixels.height; ++py) {
    for (int px = 0; px < pixels.width; ++px) {
      const uint32_t c = pixels.At(px, py);
      if (c == kKeyColour) continue;
      // A mirrored DC counts x from the right, so the columns are reversed to cancel that: in a
      // picture 10 pixels wide, column 0 is laid out at 9.
      const int column = mirroredDc ? pixels.width - 1 - px : px;
      const RECT r{x + column * scale, y + py * scale, x + (column + 1) * scale, y + (py + 1) * scale};
      // Pixels hold red in bits 16 to 23, while a COLORREF has it in the lowest byte.
      HBRUSH brush = CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
      FillRect(dc, &r, brush);
      DeleteObject(brush);
    }
  }
}

refhost::Pixels PixelsOf(HBITMAP bitmap) {
  refhost::Pixels pixels;
  if (bitmap) refhost::ReadBitmapPixels(bitmap, pixels);
  return pixels;
}

}  // namespace workbench
