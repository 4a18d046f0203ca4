// A 32-bit DIB section of the box's size, DrawTextW into it, and its pixels copied back: no
// window or display is needed.
#include "refhost/caption_text.h"

#include <windows.h>

#include <vector>

namespace refhost {

namespace {

uint32_t Bgr(uint32_t rgb) { return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }

HFONT Font(const std::wstring& face, int pixelHeight) {
  return CreateFontW(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face.c_str());
}

// Whether the font selected into `dc` has a glyph for every character of the text: a script's
// own face often lacks Latin letters (a kind name left in English), and GDI links no fonts.
bool HasEveryGlyph(HDC dc, const std::u16string& text) {
  std::vector<WORD> glyphs(text.size());
  if (GetGlyphIndicesW(dc, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
    return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (glyphs[i] == 0xFFFF && text[i] != u' ') return false;
  return true;
}

// The style's face selected into `dc`, or its fallback when the face lacks a glyph of the
// text; the font to delete after use.
HFONT SelectCaptionFont(HDC dc, const std::u16string& text, const CaptionStyle& style) {
  HFONT font = Font(style.fontFace, style.pixelHeight);
  if (!font) return nullptr;
  SelectObject(dc, font);
  if (!HasEveryGlyph(dc, text) && style.fallbackFace != style.fontFace) {
    if (HFONT fallback = Font(style.fallbackFace, style.pixelHeight)) {
      SelectObject(dc, fallback);
      DeleteObject(font);
      font = fallback;
    }
  }
  return font;
}

UINT CaptionFormat(const CaptionStyle& style) {
  return DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | (style.rightToLeft ? DT_RTLREADING : 0);
}

}  // namespace

int CaptionHeight(int width, const std::u16string& text, const CaptionStyle& style) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 0;
  HGDIOBJ oldFont = GetCurrentObject(dc, OBJ_FONT);
  HFONT font = SelectCaptionFont(dc, text, style);
  RECT box{0, 0, width, 0};
  DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &box,
            CaptionFormat(style) | DT_CALCRECT);
  SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
  DeleteDC(dc);
  return box.bottom;
}

void DrawCaption(Pixels& sheet, int left, int top, int width, int height, const std::u16string& text,
                 const CaptionStyle& style) {
  if (width <= 0 || height <= 0) return;
  const BITMAPINFO info = TopDownDib32(width, height);
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldFont = dc ? GetCurrentObject(dc, OBJ_FONT) : nullptr;
  HFONT font = dc ? SelectCaptionFont(dc, text, style) : nullptr;
  if (dc && bitmap && font) {
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixels[i] = style.background;  // DIB pixels are 0x00RRGGBB
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Bgr(style.colour));
    RECT box{0, 0, width, height};
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &box,
              CaptionFormat(style));
    GdiFlush();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        sheet.rgb[static_cast<size_t>(top + y) * sheet.width + left + x] = pixels[y * width + x] & 0xFFFFFF;
    SelectObject(dc, oldBitmap);
  }
  if (dc) SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
}

}  // namespace refhost
