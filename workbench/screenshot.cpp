// Reading the window's pixels back from its DC into a top-down 32-bit DIB.
#include "workbench/screenshot.h"

#include "refhost/png_file.h"

namespace workbench {

refhost::Pixels CaptureClient(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  GdiFlush();
  RECT client;
  GetClientRect(window, &client);
  refhost::Pixels pixels;
  pixels.width = client.right;
  pixels.height = client.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.width;
  info.bmiHeader.biHeight = -pixels.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC source = GetDC(window);
  SetLayout(source, 0);  // device pixels as they are, not mirrored back
  HDC memory = CreateCompatibleDC(source);
  HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, pixels.width, pixels.height, source, 0, 0, SRCCOPY);
  GdiFlush();
  const uint32_t* p = static_cast<const uint32_t*>(bits);
  for (int i = 0; i < pixels.width * pixels.height; ++i) pixels.rgb.push_back(p[i] & 0xFFFFFF);
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return pixels;
}

bool SaveScreenshot(HWND window, const std::wstring& path) { return refhost::WritePng(CaptureClient(window), path); }

}  // namespace workbench
