// The reference host's PNG writer, checked by decoding what it writes through zlib; then the
// contact sheet of every picture the exports hand out, written beside the test executables
// (pictures_contact_sheet.png, and one file per symbol in pictures_png\) for a person to judge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "refhost/picture_file.h"
#include "refhost/png_file.h"
#include "refhost/plugin.h"
#include "png_decoding.h"

using namespace refhost;
using pngtest::DecodedPng;
using pngtest::DecodePng;

namespace {

// Pixels no filter or compressor can shorten much: a multiplicative hash per pixel.
Pixels Noise(int width, int height) {
  Pixels p;
  p.width = width;
  p.height = height;
  for (int i = 0; i < width * height; ++i) p.rgb.push_back(static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF);
  return p;
}

TEST(PicturesPng, EncodesEveryPixelInRgbScanlines) {
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{200, 200}, std::pair{257, 3}}) {
    Pixels p = Noise(width, height);
    if (height > 1) std::copy(p.rgb.begin(), p.rgb.begin() + width, p.rgb.begin() + width);  // a repeated row
    const DecodedPng png = DecodePng(EncodePng(p));
    ASSERT_TRUE(png.ok) << png.fault;
    EXPECT_EQ(png.width, static_cast<uint32_t>(width));
    EXPECT_EQ(png.height, static_cast<uint32_t>(height));
    EXPECT_EQ(png.chunkTypes, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(png.rgb, p.rgb) << width << " x " << height;
  }
}

TEST(PicturesPng, CompressesEnlargedPictures) {
  Pixels small = Noise(40, 30);
  const Pixels big = Enlarge(small, 12);  // 480 x 360: 518 kB of raw RGB
  const std::vector<uint8_t> file = EncodePng(big);
  EXPECT_LT(file.size(), 40000u);
  const DecodedPng png = DecodePng(file);
  ASSERT_TRUE(png.ok) << png.fault;
  EXPECT_EQ(png.rgb, big.rgb);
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
