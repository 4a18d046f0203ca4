// Text drawn into pictures with GDI, as a Windows host draws its captions: the platform's own
// font rendering, line breaking and right-to-left ordering.
#pragma once

#include <string>

#include "refhost/picture_pixels.h"

namespace refhost {

struct CaptionStyle {
  std::wstring fontFace = L"Noto Sans";      // the platform substitutes a font it has
  std::wstring fallbackFace = L"Noto Sans";  // for a text the first face has no glyph of
  int pixelHeight = 18;
  uint32_t colour = 0xF0F0F0;       // 0xRRGGBB
  uint32_t background = 0x404040;  // what the caption's box is filled with first
  bool rightToLeft = false;
};

// The text centred in the box (left, top, width, height) of `sheet`, broken into lines at
// word ends; what does not fit is cut at the box's edges. The box must lie inside the sheet.
// The height of the lines that text takes in a box `width` wide, as DrawCaption breaks them.
int CaptionHeight(int width, const std::u16string& text, const CaptionStyle& style);

void DrawCaption(Pixels& sheet, int left, int top, int width, int height, const std::u16string& text,
                 const CaptionStyle& style);

}  // namespace refhost
