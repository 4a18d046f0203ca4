// Reading a PNG back for the tests with zlib: every chunk's CRC checked, the image data
// inflated and its scanlines unfiltered (all five filter types), so that a writer's mistake in
// any layer shows.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pngtest {

// DecodePng walks the chunks once, checking CRCs and gathering the header and compressed data,
// then inflates the data and rebuilds each scanline from its left and upper neighbours. BigEndian
// reads the chunk fields and Paeth serves filter type 4. The first failure ends the decoding with
// its reason in fault and ok still false, so callers must check ok before they use rgb.
struct DecodedPng {
  bool ok = false;
  std::string fault;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> header;  // bit depth, colour type, compression, filter, interlace
  std::vector<std::string> chunkTypes;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, top row first
};

// Widened before the shift, since a first byte of 0x80 or more would overflow an int.
inline uint32_t BigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Picks the neighbour nearest to a + b - c, ties going to a, then b: 10, 20, 15 gives 15.
inline uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// 8-bit RGB without interlace, as the writers here make them.
inline DecodedPng DecodePng(const std::vector<uint8_t>& file) {
  DecodedPng out;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The comma operator sets the fault, then returns out.
  if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0) return out.fault = "no PNG signature", out;
  std::vector<uint8_t> zlib;
  size_t at = 8;
  while (at + 12 <= file.size()) {
    const uint32_t length = BigEndian(&file[at]);
    if (at + 12 + length > file.size()) return out.fault = "a chunk runs past the end", out;
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    // The CRC covers the type and the data but not the length, hence 4 + length bytes.
    if (crc32(0, &file[at + 4], 4 + length) != BigEndian(&file[at + 8 + length])) return out.fault = "CRC of " + type, out;
    const uint8_t* data = &file[at + 8];
    if (type == "IHDR") {
      out.width = BigEndian(data);
      out.height = BigEndian(data + 4);
      out.header.assign(data + 8, data + 13);
    }
    // One zlib stream may be split over several IDAT chunks, so they are joined before inflating.
    if (type == "IDAT") zlib.insert(zlib.end(), data, data + length);
    out.chunkTypes.push_back(type);
    at += 12 + length;
  }
  if (at != file.size()) return out.fault = "bytes after the last chunk", out;
  if (out.header != std::vector<uint8_t>{8, 2, 0, 0, 0}) return out.fault = "not 8-bit RGB", out;
  const size_t stride = 3 * static_cast<size_t>(out.width);
  std::vector<uint8_t> raw(out.height * (1 + stride));
  uLongf size = static_cast<uLongf>(raw.size());
  // A stream that is too short still returns Z_OK, so the size written back is compared as well.
  if (uncompress(raw.data(), &size, zlib.data(), static_cast<uLong>(zlib.size())) != Z_OK || size != raw.size())
    return out.fault = "the image data does not inflate to its scanlines", out;
  std::vector<uint8_t> previous(stride, 0), line(stride);
  for (uint32_t y = 0; y < out.height; ++y) {
    const uint8_t filter = raw[y * (1 + stride)];
    const uint8_t* in = &raw[y * (1 + stride) + 1];
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= 3 ? line[i - 3] : 0, b = previous[i], c = i >= 3 ? previous[i - 3] : 0;
      // The sum is an int, so the average of 200 and 100 is 150 and does not wrap.
      const int predictor = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : Paeth(a, b, c);
      if (filter > 4) return out.fault = "filter type " + std::to_string(filter), out;
      // Filters work modulo 256: 250 plus a predictor of 10 gives 4.
      line[i] = static_cast<uint8_t>(in[i] + predictor);
    }
    for (uint32_t x = 0; x < out.width; ++x)
      out.rgb.push_back(uint32_t{line[3 * x]} << 16 | uint32_t{line[3 * x + 1]} << 8 | line[3 * x + 2]);
    previous = line;
  }
  out.ok = true;
  return out;
}

}  // namespace pngtest
