// Reading the window's pixels back from its DC into a top-down 32-bit DIB.
#include "workbench/screenshot.h"

#include "refhost/png_file.h"

namespace workbench {

refhost::Pixels CaptureClient(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  GdiFlush();
  RECT client;
  GetClientRect(window, &client);
  const int32_t width = client.right, height = client.bottom;
  const BITMAPINFO info = refhost::TopDownDib32(width, height);
  void* bits = nullptr;
  HDC source = GetDC(window);
  SetLayout(source, 0);  // device pixels as they are, not mirrored back
  HDC memory = CreateCompatibleDC(source);
  HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  GdiFlush();
  const refhost::Pixels pixels = refhost::PixelsOfDib32(width, height, static_cast<const uint32_t*>(bits));
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return pixels;
}

bool SaveScreenshot(HWND window, const std::wstring& path) { return refhost::WritePng(CaptureClient(window), path); }

}  // namespace workbench
