// Bitmap resources parsed by hand from the module file; bitmap objects read with GetDIBits.
#include "refhost/picture_pixels.h"

#include <cstring>

namespace refhost {

namespace {

// Gets plain 0xRRGGBB pixels, top row first, from two sources. ReadStoredPicture decodes an
// uncompressed 4-bit or 8-bit bitmap resource straight from its bytes, keeping header, palette and
// indices as stored. ReadBitmapPixels asks GDI to convert a live bitmap to 32 bits, using
// TopDownDib32 for the request and PixelsOfDib32 for the result.
template <class T>
T ReadAt(const uint8_t* bytes, size_t offset) {
  T value;
  // memcpy allows any alignment of the offset. The bounds are the caller's duty: the header reads
  // below rely on the earlier test for 40 bytes.
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

}  // namespace

// False means the resource is absent, too short or cut off. True can still come with an empty
// palette and no pixels, when the header describes a format not decoded here, so callers must look
// at pixels before using them.
bool ReadStoredPicture(HMODULE module, const wchar_t* name, StoredPicture& out) {
  out = StoredPicture{};
  HRSRC resource = FindResourceW(module, name, reinterpret_cast<LPCWSTR>(RT_BITMAP));
  if (!resource) return false;
  HGLOBAL loaded = LoadResource(module, resource);
  const auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
  const size_t size = SizeofResource(module, resource);
  if (!bytes || size < 40) return false;

  out.headerSize = ReadAt<uint32_t>(bytes, 0);
  out.width = ReadAt<int32_t>(bytes, 4);
  out.storedHeight = ReadAt<int32_t>(bytes, 8);
  out.planes = ReadAt<uint16_t>(bytes, 12);
  out.bitCount = ReadAt<uint16_t>(bytes, 14);
  out.compression = ReadAt<uint32_t>(bytes, 16);
  out.colorsUsed = ReadAt<uint32_t>(bytes, 32);
  if (out.compression != BI_RGB || (out.bitCount != 4 && out.bitCount != 8)) return true;
  if (out.width <= 0 || out.storedHeight == 0) return true;

  // A colour count of 0 in the header stands for the full palette: 16 colours at 4 bits, 256 at 8.
  const uint32_t colors = out.colorsUsed ? out.colorsUsed : (1u << out.bitCount);
  const size_t paletteAt = out.headerSize;
  const size_t pixelsAt = paletteAt + 4 * static_cast<size_t>(colors);
  const int32_t height = out.storedHeight > 0 ? out.storedHeight : -out.storedHeight;
  // Rows are padded to whole 4-byte units: 33 pixels at 4 bits are 132 bits, which round up to 5
  // units, or 20 bytes.
  const size_t stride = (static_cast<size_t>(out.width) * out.bitCount + 31) / 32 * 4;
  // Checked before the palette and rows are touched, as the loops below index the bytes without
  // further tests.
  if (size < pixelsAt + stride * height) return false;

  for (uint32_t c = 0; c < colors; ++c) {
    const uint8_t* quad = bytes + paletteAt + 4 * c;  // blue, green, red, reserved
    out.palette.push_back(uint32_t{quad[2]} << 16 | uint32_t{quad[1]} << 8 | quad[0]);
  }
  out.pixels.width = out.width;
  out.pixels.height = height;
  for (int32_t y = 0; y < height; ++y) {
    // A positive stored height means the bottom row comes first, so in a picture 16 high, row 0 is
    // read from stored row 15. A negative height is already top-down.
    const int32_t storedRow = out.storedHeight > 0 ? height - 1 - y : y;
    const uint8_t* row = bytes + pixelsAt + stride * storedRow;
    for (int32_t x = 0; x < out.width; ++x) {
      // At 4 bits a byte holds two pixels, the left one in the high half: x = 5 is the low half of
      // byte 2.
      const uint8_t index = out.bitCount == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
      out.index.push_back(index);
      // An index outside the palette becomes 0xFFFFFFFF, which no palette colour can equal because
      // their top byte is 0.
      out.pixels.rgb.push_back(index < out.palette.size() ? out.palette[index] : 0xFFFFFFFFu);
    }
  }
  return true;
}

BITMAPINFO TopDownDib32(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

Pixels PixelsOfDib32(int32_t width, int32_t height, const uint32_t* bits) {
  Pixels out;
  out.width = width;
  out.height = height;
  const size_t count = static_cast<size_t>(width) * height;
  out.rgb.reserve(count);
  // Rows of 32-bit pixels need no padding, so the bits can be walked as one run of width * height
  // values.
  for (size_t i = 0; i < count; ++i) out.rgb.push_back(bits[i] & 0xFFFFFF);  // the top byte is unused
  return out;
}

bool ReadBitmapPixels(HBITMAP bitmap, Pixels& out) {
  out = Pixels{};
  BITMAP info{};
  // The type is tested first because GetObjectW also accepts pens, brushes and fonts, which would
  // not fill a BITMAP.
  if (GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectW(bitmap, sizeof info, &info)) return false;
  BITMAPINFO request = TopDownDib32(info.bmWidth, info.bmHeight);
  std::vector<uint32_t> bgra(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  HDC memory = CreateCompatibleDC(nullptr);  // a memory DC: no window or desktop needed
  const int rows = GetDIBits(memory, bitmap, 0, info.bmHeight, bgra.data(), &request, DIB_RGB_COLORS);
  DeleteDC(memory);
  // GetDIBits returns the number of rows copied; with fewer than asked for, out stays empty
  // instead of holding a partial picture.
  if (rows != info.bmHeight) return false;
  out = PixelsOfDib32(info.bmWidth, info.bmHeight, bgra.data());
  return true;
}

}  // namespace refhost
