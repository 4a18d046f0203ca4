// kovhost pictures as a person uses it: the sheet decodes, stays small, holds the seven
// pictures and six symbols, and has a caption under each tile in the chosen language.
#include <gtest/gtest.h>

#include <utility>

#include "kovhost_child.h"
#include "png_decoding.h"

using namespace kovhosttest;

namespace {

constexpr uint32_t kBackground = 0x404040;

// The pictures' background, also where the enlargement darkens it into a grid line.
bool IsMagenta(uint32_t c) { return (c >> 8 & 0xFF) == 0 && (c >> 16) >= 0xA0 && (c & 0xFF) >= 0xA0; }

bool HasMagenta(const pngtest::DecodedPng& png, uint32_t y) {
  for (uint32_t x = 0; x < png.width; ++x)
    if (IsMagenta(png.rgb[y * png.width + x])) return true;
  return false;
}

// Pixels other than the background from row `from` on, up to the next row of pictures.
size_t InkBeforeNextPictures(const pngtest::DecodedPng& png, uint32_t from) {
  size_t ink = 0;
  for (uint32_t y = from; y < png.height && !HasMagenta(png, y); ++y)
    for (uint32_t x = 0; x < png.width; ++x) ink += png.rgb[y * png.width + x] != kBackground;
  return ink;
}

TEST(KovhostPictures, TheSheetDecodesIsSmallAndHasCaptions) {
  const std::wstring folder = ScratchFolder(L"pictures");
  for (const char* lang : {"en", "ja", "ar", "hi"}) {
    const std::wstring path = folder + L"\\sheet-" + Widen(lang) + L".png";
    const auto run = RunKovhost({"pictures", "--out", Narrow(path), "--lang", lang});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_NE(run.out.find("seven catalogue pictures"), std::string::npos) << run.out;
    const std::string bytes = ReadFileBytes(path);
    EXPECT_LT(bytes.size(), 100u * 1024) << lang;
    const pngtest::DecodedPng png = pngtest::DecodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(png.ok) << lang << ": " << png.fault;
    EXPECT_GT(png.width, 7u * 120);  // seven tiles across, each over 120 pixels at scale 12
    // Find the rows of the top row's pictures (their magenta background) and look for text in
    // the gap beneath them, which without captions is sheet background alone up to the symbols.
    uint32_t firstPictureEnd = 0;
    for (uint32_t y = 0; y < png.height; ++y) {
      if (HasMagenta(png, y)) firstPictureEnd = y + 1;
      else if (firstPictureEnd) break;
    }
    ASSERT_GT(firstPictureEnd, 0u);
    EXPECT_GT(InkBeforeNextPictures(png, firstPictureEnd), 200u) << lang << ": no caption under the top row";
  }
}

// A sheet that cannot be written says why in the system's words, and leaves no file.
TEST(KovhostPictures, AFailedWriteNamesTheReason) {
  const auto run = RunKovhost({"pictures", "--out", "C:\\nonexistent-kovhost-folder\\p.png"});
  EXPECT_EQ(run.exitCode, 5u) << run.err;
  EXPECT_NE(run.err.find("kovhost: cannot write C:\\nonexistent-kovhost-folder\\p.png: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" (error 3)\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(": (error"), std::string::npos) << "the system's text comes before the number\n" << run.err;
  EXPECT_EQ(run.out.find("written"), std::string::npos) << run.out;
}

// A caption of two lines keeps both in a script whose lines are taller than Latin ones: under
// the symbols of an Arabic sheet at scale 4 the caption of kind 5 ("variable in time") takes
// two lines, that of kind 0 one; the ink of the first reaches well below that of the second,
// and ends before the sheet does.
TEST(KovhostPictures, AnArabicCaptionKeepsItsSecondLine) {
  const std::wstring path = ScratchFolder(L"pictures") + L"\\sheet-ar-4.png";
  const auto run = RunKovhost({"pictures", "--out", Narrow(path), "--lang", "ar", "--scale", "4"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  const std::string bytes = ReadFileBytes(path);
  const pngtest::DecodedPng png = pngtest::DecodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(png.ok) << png.fault;
  uint32_t lastPicture = 0;
  for (uint32_t y = 0; y < png.height; ++y)
    if (HasMagenta(png, y)) lastPicture = y;
  // The first and last ink below the leads of the bottom row's symbols, in tile `k` of seven.
  const auto captionRows = [&](uint32_t k) {
    const uint32_t tile = png.width / 7;
    const auto inked = [&](uint32_t y) {
      for (uint32_t x = k * tile; x < (k + 1) * tile; ++x)
        if (png.rgb[y * png.width + x] != kBackground) return true;
      return false;
    };
    uint32_t y = lastPicture + 1, first = 0, last = 0;
    while (y < png.height && inked(y)) ++y;
    for (; y < png.height; ++y)
      if (inked(y)) (first ? last : first) = y, last = y;
    return std::make_pair(first, last);
  };
  const auto [oneFirst, oneLast] = captionRows(0);
  const auto [twoFirst, twoLast] = captionRows(5);
  ASSERT_GT(oneFirst, 0u);
  ASSERT_GT(twoFirst, 0u);
  EXPECT_GT(twoLast - twoFirst, (oneLast - oneFirst) * 3 / 2);
  EXPECT_LT(twoLast + 2, png.height);
}

}  // namespace
