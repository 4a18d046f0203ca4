// ImagCompo, DonneCompo, SupImage and PointCompo through the built DLL: which picture each
// entry and kind gets, the symbol written into the host's record and nothing else, handles
// that are new per call and released by SupImage.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <vector>

#include "refhost/picture_pixels.h"
#include "refhost/plugin.h"

using namespace refhost;

namespace {

void* const kCanaryHandle = reinterpret_cast<void*>(uintptr_t{0x5EED1234});
constexpr uint8_t kCanaryByte = 0xA5;

// The pixels of a bitmap handed out, to tell which picture it is.
std::vector<uint32_t> PixelsOf(void* bitmap) {
  Pixels p;
  EXPECT_TRUE(ReadBitmapPixels(static_cast<HBITMAP>(bitmap), p));
  return p.rgb;
}
std::vector<uint32_t> StoredPixels(const Plugin& plugin, const wchar_t* name) {
  StoredPicture stored;
  EXPECT_TRUE(ReadStoredPicture(plugin.Module(), name, stored)) << "no picture";
  return stored.pixels.rgb;
}

TCompoRec CanaryRecord(uint16_t kind) {
  TCompoRec compo;
  std::memset(&compo, kCanaryByte, sizeof compo);
  compo.Kind = kind;
  return compo;
}

struct SymbolFacts {
  uint16_t kind;
  const wchar_t* picture;
  uint16_t width, height;
  std::vector<std::pair<int16_t, int16_t>> points;
};

const std::vector<SymbolFacts>& Symbols() {
  static const std::vector<SymbolFacts> all = {
      {0, L"SIMPLE", 16, 16, {{8, 0}, {8, 15}}},
      {1, L"VARIABLE", 29, 29, {{15, 0}, {8, 28}, {21, 28}}},
      {2, L"POTENTIO2", 16, 32, {{0, 13}, {0, 22}, {0, 31}, {15, 13}, {15, 22}, {15, 31}}},
      {3, L"THERMIS", 16, 16, {{8, 0}, {8, 15}}},
      {4, L"VARISTANCE", 16, 16, {{8, 0}, {8, 15}}},
      {5, L"TEMPS", 16, 16, {{8, 0}, {8, 15}}},
  };
  return all;
}

// The canary record with exactly the symbol's fields written: the bytes 4 to 10 of each
// point, the entries beyond the kind's points and all other fields keep their canaries.
TCompoRec ExpectedWithSymbol(const SymbolFacts& s) {
  TCompoRec compo = CanaryRecord(s.kind);
  compo.SymWidth = s.width;
  compo.SymHeight = s.height;
  compo.PointCount = static_cast<uint16_t>(s.points.size());
  for (size_t k = 0; k < s.points.size(); ++k) {
    compo.Points[k].X = s.points[k].first;
    compo.Points[k].Y = s.points[k].second;
    compo.Points[k].Flag = 0;
  }
  return compo;
}

void ExpectSameBytes(const TCompoRec& actual, const TCompoRec& expected) {
  const auto* a = reinterpret_cast<const uint8_t*>(&actual);
  const auto* e = reinterpret_cast<const uint8_t*>(&expected);
  int differences = 0;
  for (size_t i = 0; i < sizeof actual && differences < 8; ++i)
    if (a[i] != e[i]) {
      ADD_FAILURE() << "record byte " << i << " is " << int(a[i]) << ", expected " << int(e[i]);
      ++differences;
    }
}

TEST(PicturesImagCompo, EachEntryGetsItsCataloguePicture) {
  Plugin plugin;
  const struct { int32_t entry; const wchar_t* picture; } table[] = {
      {0, L"SIMPLE"}, {1, L"SIMPLE"}, {2, L"POTENTIO"}, {3, L"POTENTIO"},
      {4, L"THERMIS"}, {5, L"VARISTANCE"}, {6, L"TEMPS"},
  };
  for (const auto& row : table) {
    void* bitmap = kCanaryHandle;
    plugin.Api().ImagCompo(row.entry, &bitmap, 0xFFFFFFFF);
    ASSERT_NE(bitmap, kCanaryHandle) << "entry " << row.entry;
    ASSERT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP)) << "entry " << row.entry;
    EXPECT_EQ(PixelsOf(bitmap), StoredPixels(plugin, row.picture)) << "entry " << row.entry;
    plugin.Api().SupImage(&bitmap);
  }
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(PicturesImagCompo, PageAndStandardResistorGetTwoSeparateBitmaps) {
  Plugin plugin;
  void* page = nullptr;
  void* standard = nullptr;
  plugin.Api().ImagCompo(0, &page, 0);
  plugin.Api().ImagCompo(1, &standard, 0);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(standard, nullptr);
  EXPECT_NE(page, standard);
  plugin.Api().SupImage(&page);
  // Releasing one leaves the other usable.
  EXPECT_EQ(GetObjectType(standard), static_cast<DWORD>(OBJ_BITMAP));
  EXPECT_EQ(PixelsOf(standard), StoredPixels(plugin, L"SIMPLE"));
  plugin.Api().SupImage(&standard);
}

TEST(PicturesImagCompo, EntryOutsideTheCatalogueLeavesTheVariableAlone) {
  Plugin plugin;
  for (int32_t entry : {7, -1, 8, 256, INT_MAX, INT_MIN}) {
    void* bitmap = kCanaryHandle;
    plugin.Api().ImagCompo(entry, &bitmap, 0);
    EXPECT_EQ(bitmap, kCanaryHandle) << "entry " << entry;
  }
}

TEST(PicturesDonneCompo, SymbolPictureAndPointsOfEachKind) {
  Plugin plugin;
  for (const SymbolFacts& s : Symbols()) {
    TCompoRec compo = CanaryRecord(s.kind);
    void* bitmap = kCanaryHandle;
    plugin.Api().DonneCompo(&bitmap, &compo, 1);
    ExpectSameBytes(compo, ExpectedWithSymbol(s));
    ASSERT_NE(bitmap, kCanaryHandle) << "kind " << s.kind;
    EXPECT_EQ(PixelsOf(bitmap), StoredPixels(plugin, s.picture)) << "kind " << s.kind;
    plugin.Api().SupImage(&bitmap);
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

TEST(PicturesDonneCompo, WithPointsCountsOnlyItsLowByte) {
  Plugin plugin;
  const SymbolFacts& potentiometer = Symbols()[2];
  const struct { uint32_t withPoints; bool setsPoints; } table[] = {
      {0, false}, {256, false}, {0xFFFFFF00u, false}, {1, true}, {0x80, true}, {257, true}, {0xFF, true},
  };
  for (const auto& row : table) {
    TCompoRec compo = CanaryRecord(potentiometer.kind);
    void* bitmap = kCanaryHandle;
    plugin.Api().DonneCompo(&bitmap, &compo, row.withPoints);
    ExpectSameBytes(compo, row.setsPoints ? ExpectedWithSymbol(potentiometer) : CanaryRecord(potentiometer.kind));
    EXPECT_NE(bitmap, kCanaryHandle) << "WithPoints " << row.withPoints;  // the picture comes either way
    plugin.Api().SupImage(&bitmap);
  }
}

TEST(PicturesDonneCompo, KindOutsideTheSixGivesNoPictureAndNoPoints) {
  Plugin plugin;
  for (uint16_t kind : {6, 7, 0x100, 0xFFFF}) {
    TCompoRec compo = CanaryRecord(kind);
    void* bitmap = kCanaryHandle;
    plugin.Api().DonneCompo(&bitmap, &compo, 1);
    EXPECT_EQ(bitmap, kCanaryHandle) << "kind " << kind;
    ExpectSameBytes(compo, CanaryRecord(kind));
  }
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(PicturesPointCompo, WritesTheSymbolOfEachKindAndNothingElse) {
  Plugin plugin;
  for (const SymbolFacts& s : Symbols()) {
    TCompoRec compo = CanaryRecord(s.kind);
    plugin.Api().PointCompo(&compo);
    ExpectSameBytes(compo, ExpectedWithSymbol(s));
  }
}

TEST(PicturesPointCompo, VariableResistorLeavesEntriesThreeOnwardAndHostBytesAlone) {
  Plugin plugin;
  TCompoRec compo = CanaryRecord(1);
  plugin.Api().PointCompo(&compo);
  EXPECT_EQ(compo.PointCount, 3);
  const auto* points = reinterpret_cast<const uint8_t*>(compo.Points);
  for (int k = 0; k < KOVRIM_MAX_POINTS; ++k)
    for (int offset = 0; offset < 12; ++offset) {
      const bool written = k < 3 && (offset < 4 || offset == 11);
      if (!written) {
        EXPECT_EQ(points[k * 12 + offset], kCanaryByte) << "entry " << k << " byte " << offset;
      }
    }
  EXPECT_EQ(compo.Points[2].X, 21);
  EXPECT_EQ(compo.Points[2].Y, 28);
  EXPECT_EQ(compo.Points[2].Flag, 0);
}

TEST(PicturesPointCompo, KindSixOrMoreWritesNothing) {
  Plugin plugin;
  for (uint16_t kind : {6, 9, 0xFFFF}) {
    TCompoRec compo = CanaryRecord(kind);
    plugin.Api().PointCompo(&compo);
    ExpectSameBytes(compo, CanaryRecord(kind));
  }
}

TEST(PicturesSupImage, DeletesTheBitmapAndClearsTheVariable) {
  Plugin plugin;
  void* bitmap = nullptr;
  plugin.Api().ImagCompo(3, &bitmap, 0);
  void* const handed = bitmap;
  ASSERT_EQ(GetObjectType(handed), static_cast<DWORD>(OBJ_BITMAP));
  plugin.Api().SupImage(&bitmap);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(GetObjectType(handed), 0u);  // no longer an object
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(PicturesSupImage, ClearsTheVariableAlsoWhenItHeldZeroOrNoBitmap) {
  Plugin plugin;
  for (void* held : {static_cast<void*>(nullptr), kCanaryHandle}) {
    void* bitmap = held;
    plugin.Api().SupImage(&bitmap);
    EXPECT_EQ(bitmap, nullptr);
  }
  EXPECT_TRUE(plugin.LockIsFree());
}

// A thousand pictures handed out and given back leave no GDI object behind. Each handle handed
// out is a live bitmap until SupImage and no object at all afterwards. GetGuiResources counts
// the process's GDI objects where the platform keeps that count; Wine answers 0, so there the
// count is taken from the handle slots instead: a freed slot is handed out again, so a loop
// that leaks nothing cycles through a few slots, while a leak takes a new slot at every call.
TEST(PicturesSupImage, AThousandPicturesLeakNoGdiObject) {
  Plugin plugin;
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  int liveBefore = 0, deadAfter = 0;
  std::set<uint16_t> slots;  // the low 16 bits of a GDI handle index its slot
  for (int i = 0; i < 1000; ++i) {
    void* bitmap = nullptr;
    plugin.Api().ImagCompo(i % 7, &bitmap, 0);
    void* const handed = bitmap;
    if (GetObjectType(handed) == OBJ_BITMAP) ++liveBefore;
    slots.insert(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handed)));
    plugin.Api().SupImage(&bitmap);
    if (GetObjectType(handed) == 0) ++deadAfter;
  }
  EXPECT_EQ(liveBefore, 1000);
  EXPECT_EQ(deadAfter, 1000);
  const DWORD after = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (before != 0) {
    EXPECT_EQ(after, before);
  } else {
    EXPECT_LE(slots.size(), 16u);
  }
}

}  // namespace
