// Reading the module's pictures back, as a host would see them: the bitmap resources raw from
// the module file, and the bitmap objects the exports hand out, both as colours per pixel.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace refhost {

// Colours are 0xRRGGBB.
struct Pixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> rgb;  // top row first
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// A bitmap resource as stored: its header fields, palette and pixels.
struct StoredPicture {
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t storedHeight = 0;     // positive: rows stored bottom-up
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<uint8_t> index;     // palette index per pixel, top row first (4 and 8 bits)
  Pixels pixels;
};

// False when the module has no such RT_BITMAP resource or it is too short for what its header
// claims; a picture of another depth than 4 or 8 bits or a compressed one gives its header
// fields with no pixels.
bool ReadStoredPicture(HMODULE module, const wchar_t* name, StoredPicture& out);

// How pixels are read back, from a bitmap object or from the screen: a 32-bit DIB, top row
// first, each pixel 0x00RRGGBB.
BITMAPINFO TopDownDib32(int32_t width, int32_t height);
Pixels PixelsOfDib32(int32_t width, int32_t height, const uint32_t* bits);

// The pixels of a bitmap object (any kind the platform hands out). False when the handle is
// not a bitmap.
bool ReadBitmapPixels(HBITMAP bitmap, Pixels& out);

}  // namespace refhost
