// The reference host's PNG writer, checked against known answers and by decoding what it
// writes; then the contact sheet of every picture the exports hand out, written beside the
// test executables (pictures_contact_sheet.png, and one file per symbol in pictures_png\)
// for a person to judge.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "refhost/picture_file.h"
#include "refhost/png_file.h"
#include "refhost/plugin.h"

using namespace refhost;

namespace {

uint32_t BigEndian(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

struct DecodedPng {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> header;  // bit depth, colour type, compression, filter, interlace
  std::vector<uint8_t> raw;     // the scanlines with their filter bytes
  std::vector<std::string> chunkTypes;
};

// Reads a PNG made of stored deflate blocks, checking every CRC and the Adler-32 on the way.
DecodedPng DecodeStoredPng(const std::vector<uint8_t>& file) {
  DecodedPng out;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(std::memcmp(file.data(), signature, 8), 0);
  std::vector<uint8_t> zlib;
  size_t at = 8;
  while (at + 12 <= file.size()) {
    const uint32_t length = BigEndian(&file[at]);
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    EXPECT_EQ(Crc32(&file[at + 4], 4 + length), BigEndian(&file[at + 8 + length])) << type;
    const uint8_t* data = &file[at + 8];
    if (type == "IHDR") {
      out.width = BigEndian(data);
      out.height = BigEndian(data + 4);
      out.header.assign(data + 8, data + 13);
    }
    if (type == "IDAT") zlib.insert(zlib.end(), data, data + length);
    out.chunkTypes.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(at, file.size());
  EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0);  // zlib header check bits
  EXPECT_EQ(zlib[0] & 0x0F, 8);                  // deflate
  size_t z = 2;
  for (bool last = false; !last;) {
    last = zlib[z] & 1;
    EXPECT_EQ(zlib[z] & 6, 0);  // stored
    const uint16_t len = zlib[z + 1] | zlib[z + 2] << 8;
    const uint16_t nlen = zlib[z + 3] | zlib[z + 4] << 8;
    EXPECT_EQ(static_cast<uint16_t>(~len), nlen);
    out.raw.insert(out.raw.end(), zlib.begin() + z + 5, zlib.begin() + z + 5 + len);
    z += 5 + len;
  }
  EXPECT_EQ(Adler32(out.raw.data(), out.raw.size()), BigEndian(&zlib[z]));
  EXPECT_EQ(z + 4, zlib.size());
  return out;
}

TEST(PicturesPng, ChecksumsMatchKnownAnswers) {
  const auto bytes = [](const char* s) { return reinterpret_cast<const uint8_t*>(s); };
  EXPECT_EQ(Crc32(bytes("123456789"), 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(bytes("IEND"), 4), 0xAE426082u);  // every PNG ends with it
  EXPECT_EQ(Crc32(bytes(""), 0), 0u);
  EXPECT_EQ(Adler32(bytes("Wikipedia"), 9), 0x11E60398u);
  EXPECT_EQ(Adler32(bytes(""), 0), 1u);
  // Adler-32 sums wrap at 65521: a million 0xFF bytes.
  std::vector<uint8_t> ones(1000000, 0xFF);
  uint64_t a = 1, b = 0;
  for (uint8_t v : ones) { a = (a + v) % 65521; b = (b + a) % 65521; }
  EXPECT_EQ(Adler32(ones.data(), ones.size()), static_cast<uint32_t>(b << 16 | a));
}

TEST(PicturesPng, EncodesEveryPixelInRgbScanlines) {
  for (int width : {1, 3, 200}) {  // 200 x 200 needs two stored blocks
    Pixels p;
    p.width = width;
    p.height = width;
    for (int i = 0; i < width * width; ++i) p.rgb.push_back(static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF);
    const DecodedPng png = DecodeStoredPng(EncodePng(p));
    EXPECT_EQ(png.width, static_cast<uint32_t>(width));
    EXPECT_EQ(png.height, static_cast<uint32_t>(width));
    EXPECT_EQ(png.header, (std::vector<uint8_t>{8, 2, 0, 0, 0}));
    EXPECT_EQ(png.chunkTypes, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    ASSERT_EQ(png.raw.size(), static_cast<size_t>(width) * (1 + 3 * width));
    for (int y = 0; y < width; ++y) {
      const uint8_t* line = &png.raw[static_cast<size_t>(y) * (1 + 3 * width)];
      EXPECT_EQ(line[0], 0);
      for (int x = 0; x < width; ++x) {
        const uint32_t c = p.At(x, y);
        ASSERT_EQ(line[1 + 3 * x], c >> 16 & 0xFF);
        ASSERT_EQ(line[2 + 3 * x], c >> 8 & 0xFF);
        ASSERT_EQ(line[3 + 3 * x], c & 0xFF);
      }
    }
  }
}

TEST(PicturesPng, EnlargingKeepsEachPixelsColourInsideItsSquare) {
  Pixels p;
  p.width = 2;
  p.height = 1;
  p.rgb = {0xFF00FF, 0x000000};
  const Pixels big = Enlarge(p, 12);
  EXPECT_EQ(big.width, 24);
  EXPECT_EQ(big.height, 12);
  EXPECT_EQ(big.At(5, 5), 0xFF00FFu);
  EXPECT_EQ(big.At(17, 11), 0x000000u);
  EXPECT_NE(big.At(0, 0), 0xFF00FFu);  // the grid line is a shade darker
}

TEST(PicturesSheet, WritesTheContactSheetAndOnePngPerSymbol) {
  Plugin plugin;
  const std::wstring folder = ExecutableFolder();
  ASSERT_TRUE(WriteContactSheet(plugin.Api(), folder + L"\\pictures_contact_sheet.png"));
  CreateDirectoryW((folder + L"\\pictures_png").c_str(), nullptr);
  const wchar_t* names[] = {L"SIMPLE", L"VARIABLE", L"POTENTIO2", L"THERMIS", L"VARISTANCE", L"TEMPS"};
  for (uint16_t kind = 0; kind <= 5; ++kind) {
    TCompoRec compo{};
    compo.Kind = kind;
    void* bitmap = nullptr;
    plugin.Api().DonneCompo(&bitmap, &compo, 0);
    EXPECT_TRUE(WriteBitmapPng(static_cast<HBITMAP>(bitmap), folder + L"\\pictures_png\\" + names[kind] + L".png"));
    plugin.Api().SupImage(&bitmap);
  }
  EXPECT_FALSE(WriteBitmapPng(nullptr, folder + L"\\pictures_png\\none.png"));
  EXPECT_TRUE(plugin.LockIsFree());
}

}  // namespace
