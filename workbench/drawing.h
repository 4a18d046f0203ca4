// Drawing helpers of the bench's views: pictures with their magenta background keyed out,
// fonts that render the language's script, and pixel read-back of the plug-in's bitmaps.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "refhost/picture_pixels.h"

namespace workbench {

constexpr uint32_t kKeyColour = 0xFF00FF;  // the pictures' background, drawn transparent

// Each pixel as a scale x scale square at (x, y), keyed pixels left out. In a mirrored DC the
// columns are laid out in reverse so that the picture keeps its own orientation (a drawing is
// not text). `turns` quarter turns clockwise turn the picture in its box (x, y is still the
// turned box's top-left corner).
void DrawKeyed(HDC dc, const refhost::Pixels& pixels, int x, int y, int scale, bool mirroredDc, int turns = 0);

// The pixels of a bitmap handle; empty when it is no bitmap.
refhost::Pixels PixelsOf(HBITMAP bitmap);

inline const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
inline std::u16string FromWide(const wchar_t* text) { return std::u16string(reinterpret_cast<const char16_t*>(text)); }

}  // namespace workbench
