// A minimal PNG writer for looking at pictures: 8-bit RGB, no filter, zlib "stored" blocks
// (no compression), so it needs no library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "refhost/picture_pixels.h"

namespace refhost {

uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc = 0);  // as PNG chunks use it
uint32_t Adler32(const uint8_t* bytes, size_t size);                   // as zlib streams use it

// The whole PNG file of these pixels.
std::vector<uint8_t> EncodePng(const Pixels& pixels);
bool WritePng(const Pixels& pixels, const std::wstring& path);

}  // namespace refhost
