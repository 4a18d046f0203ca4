// The PNG writer for looking at pictures: 8-bit RGB, each scanline filtered against the one
// above (enlarged pictures repeat their rows), compressed by zlib at its best level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "refhost/picture_pixels.h"

namespace refhost {

// The whole PNG file of these pixels.
std::vector<uint8_t> EncodePng(const Pixels& pixels);
// EncodePng written to `path`; false when the file cannot be written.
bool WritePng(const Pixels& pixels, const std::wstring& path);

}  // namespace refhost
