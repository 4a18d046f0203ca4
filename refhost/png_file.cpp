// PNG chunks with zlib's CRC-32 and a zlib stream of the filtered scanlines.
#include "refhost/png_file.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace refhost {

namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, static_cast<uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(4 + data.size()))));
}

// Filter type 2 ("Up") on every row: each byte less the one above it, so that a row repeated
// by the enlargement becomes zeros.
std::vector<uint8_t> FilteredScanlines(const Pixels& pixels) {
  const size_t stride = 3 * static_cast<size_t>(pixels.width);
  std::vector<uint8_t> rgb(stride * pixels.height);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) {
      const uint32_t c = pixels.At(x, y);
      uint8_t* p = &rgb[y * stride + 3 * x];
      p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
    }
  std::vector<uint8_t> raw;
  raw.reserve(pixels.height * (1 + stride));
  for (int y = 0; y < pixels.height; ++y) {
    raw.push_back(2);
    for (size_t i = 0; i < stride; ++i)
      raw.push_back(static_cast<uint8_t>(rgb[y * stride + i] - (y > 0 ? rgb[(y - 1) * stride + i] : 0)));
  }
  return raw;
}

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::bad_alloc();  // the bound always fits: only memory can run out
  out.resize(size);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Pixels& pixels) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(pixels.width));
  PutBigEndian(header, static_cast<uint32_t>(pixels.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter method 0, no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", Compressed(FilteredScanlines(pixels)));
  PutChunk(out, "IEND", {});
  return out;
}

bool WritePng(const Pixels& pixels, const std::wstring& path) {
  const std::vector<uint8_t> bytes = EncodePng(pixels);
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && written;
}

}  // namespace refhost
