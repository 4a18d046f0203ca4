// The seven bitmap resources of the module, read raw from the DLL file and through the bitmap
// objects that the exports hand out.
#include <gtest/gtest.h>

#include "refhost/picture_pixels.h"
#include "refhost/plugin.h"
#include "tests/dll/pictures_expected.h"

using namespace refhost;
using namespace pictures_expected;

namespace {

// Copies unit by unit into char, which keeps a name whole only while its characters are ASCII. The
// result becomes part of a gtest name below, and gtest accepts just ASCII letters, digits and
// underscores there.
std::string Narrow(const wchar_t* name) { return std::string(name, name + wcslen(name)); }

// The facts every picture shares, and those of its own table row.
void ExpectPictureFacts(const PictureFacts& facts, const Pixels& p) {
  // The sizes come first because the reads below rely on them. A failed ASSERT leaves only this
  // helper, so the calling test still goes on with its own checks.
  ASSERT_EQ(p.width, facts.width);
  ASSERT_EQ(p.height, facts.height);
  EXPECT_EQ(p.At(1, 0), kRed);
  EXPECT_EQ(p.At(0, 1), kRed);
  EXPECT_EQ(p.At(1, 1), kRed);
  EXPECT_EQ(p.At(0, 0), kMagenta);  // the mark is three pixels, not four
  for (const Point& q : facts.leadEnds) EXPECT_EQ(p.At(q.x, q.y), kBlack) << "lead at " << q.x << "," << q.y;
  for (const Point& q : facts.background) EXPECT_EQ(p.At(q.x, q.y), kMagenta) << "background at " << q.x << "," << q.y;
  // A resistor body is a black outline from column 5 to 10 and row 3 to 12, sampled white at two
  // inner points. Its leads fill columns 7 and 8 in the three rows above and the three below.
  if (facts.resistorBody) {
    for (int x = 5; x <= 10; ++x) {
      EXPECT_EQ(p.At(x, 3), kBlack) << "top outline " << x;
      EXPECT_EQ(p.At(x, 12), kBlack) << "bottom outline " << x;
    }
    for (int y = 3; y <= 12; ++y) {
      EXPECT_EQ(p.At(5, y), kBlack) << "left outline " << y;
      EXPECT_EQ(p.At(10, y), kBlack) << "right outline " << y;
    }
    EXPECT_EQ(p.At(6, 5), kWhite);
    EXPECT_EQ(p.At(9, 10), kWhite);
    for (int y : {0, 1, 2, 13, 14, 15}) {  // leads two pixels wide, nothing beside them
      EXPECT_EQ(p.At(7, y), kBlack) << "lead row " << y;
      EXPECT_EQ(p.At(8, y), kBlack) << "lead row " << y;
      EXPECT_NE(p.At(6, y), kBlack) << "lead row " << y;
    }
  }
}

class PicturesResources : public ::testing::TestWithParam<PictureFacts> {};

TEST_P(PicturesResources, StoredAsUncompressedFourBitBottomUpWithTheClassicPalette) {
  Plugin plugin;
  const PictureFacts& facts = GetParam();
  StoredPicture stored;
  ASSERT_TRUE(ReadStoredPicture(plugin.Module(), facts.name, stored));
  EXPECT_EQ(stored.headerSize, 40u);
  EXPECT_EQ(stored.width, facts.width);
  EXPECT_EQ(stored.storedHeight, facts.height);  // positive: bottom-up
  EXPECT_EQ(stored.planes, 1);
  EXPECT_EQ(stored.bitCount, 4);
  EXPECT_EQ(stored.compression, 0u);  // BI_RGB
  ASSERT_EQ(stored.palette.size(), 16u);
  // The size assertion above keeps this index within the palette.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(stored.palette[i], kPalette[i]) << "palette index " << i;
  ExpectPictureFacts(facts, stored.pixels);
}

// What a host draws: the bitmap objects of ImagCompo and DonneCompo, pixel for pixel the
// stored picture.
TEST_P(PicturesResources, HandlesFromTheExportsShowTheStoredPixels) {
  Plugin plugin;
  const PictureFacts& facts = GetParam();
  StoredPicture stored;
  ASSERT_TRUE(ReadStoredPicture(plugin.Module(), facts.name, stored));
  std::vector<void*> handles;
  // A negative entry or kind means that the export in question does not hand out this picture. A
  // row with both set yields two handles, and each must pass the same checks.
  if (facts.entry >= 0) {
    void* bitmap = nullptr;
    plugin.Api().ImagCompo(facts.entry, &bitmap, 0);
    handles.push_back(bitmap);
  }
  if (facts.kind >= 0) {
    TCompoRec compo{};
    compo.Kind = static_cast<uint16_t>(facts.kind);
    void* bitmap = nullptr;
    plugin.Api().DonneCompo(&bitmap, &compo, 0);
    handles.push_back(bitmap);
  }
  ASSERT_FALSE(handles.empty());
  // Taken by reference because SupImage is given the address of the handle variable, as it is
  // after a direct DonneCompo call.
  for (void*& bitmap : handles) {
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, facts.width);
    EXPECT_EQ(info.bmHeight, facts.height);
    Pixels fromHandle;
    ASSERT_TRUE(ReadBitmapPixels(static_cast<HBITMAP>(bitmap), fromHandle));
    ExpectPictureFacts(facts, fromHandle);
    // Compares the whole picture, whereas the facts above sample chosen points only.
    EXPECT_EQ(fromHandle.rgb, stored.pixels.rgb);
    plugin.Api().SupImage(&bitmap);
  }
}

INSTANTIATE_TEST_SUITE_P(All, PicturesResources, ::testing::ValuesIn(AllPictures()),
                         [](const auto& info) { return Narrow(info.param.name); });

TEST(PicturesResourcesSet, SevenDistinctPicturesAndNoOthers) {
  Plugin plugin;
  // Each picture is compared with all earlier ones, so every pair is met once: seven pictures make
  // 21 comparisons.
  std::vector<std::vector<uint32_t>> seen;
  for (const PictureFacts& facts : AllPictures()) {
    StoredPicture stored;
    ASSERT_TRUE(ReadStoredPicture(plugin.Module(), facts.name, stored));
    for (const auto& other : seen) EXPECT_NE(stored.pixels.rgb, other) << Narrow(facts.name);
    seen.push_back(stored.pixels.rgb);
  }
  // A name the module does not hold must make the reader return false, which also shows that its
  // successes above mean something.
  StoredPicture none;
  EXPECT_FALSE(ReadStoredPicture(plugin.Module(), L"VARIABLE2", none));
}

}  // namespace
