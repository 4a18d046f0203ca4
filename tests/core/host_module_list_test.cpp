// The scan of the host's module list for the math library.
#include <gtest/gtest.h>

#include <vector>

#include "host/module_list.h"

using namespace kovrim;

namespace {

struct Entry {
  const char16_t* name;
  uint32_t handle;
};

// Lays entries out as a host array (reference count, count, entries) and scans it.
ModuleScan Scan(const std::vector<Entry>& entries) {
  // The nonzero fill means a name without a null is not ended by chance by a zero byte behind it.
  std::vector<uint8_t> storage(8 + sizeof(TModuleEntry) * entries.size(), 0xAB);
  int32_t header[2] = {1, static_cast<int32_t>(entries.size())};
  std::memcpy(storage.data(), header, sizeof header);
  auto* first = reinterpret_cast<TModuleEntry*>(storage.data() + 8);
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t n = 0;
    // Up to 17 characters are copied and a null follows only if there is room, so a 17-character
    // name stays unterminated.
    for (; n < 17 && entries[i].name[n]; ++n) first[i].ModName[n] = entries[i].name[n];
    if (n < 17) first[i].ModName[n] = 0;
    first[i].ModHandle = entries[i].handle;
  }
  // An empty host array is a null pointer, not a pointer to a header with count 0.
  TModuleEntry* variable = entries.empty() ? nullptr : first;
  return ScanModules(HostArray<const TModuleEntry>::ByReference(&variable));
}

}  // namespace

TEST(ModuleList, NamesMatchOnlyAsBareFileNamesWithoutCaseForAToZ) {
  struct Case {
    const char16_t* name;
    bool matches;
  } cases[] = {
      {u"numlib.dll", true},      {u"NUMLIB.DLL", true},       {u"NumLib.Dll", true},
      {u"numlib.dll ", false},    {u"C:\\numlib.dll", false},  {u"numlib", false},
      {u"xnumlib.dll", false},    {u"numlib.dl", false},       {u"", false},
  };
  for (const Case& c : cases) {
    // The handle is nonzero so that the name alone decides the result.
    ModuleScan scan = Scan({{c.name, 42}});
    EXPECT_EQ(scan.found, c.matches) << std::u16string(c.name).size();
    EXPECT_FALSE(scan.zeroHandle);
  }
}

TEST(ModuleList, SeventeenCharactersWithoutNullAreReadWhole) {
  ModuleScan scan = Scan({{u"numlib.dllxxxxxxx", 42}});
  EXPECT_FALSE(scan.found);
}

// Entries are taken in order, and the first zero handle or matching name ends the scan.
TEST(ModuleList, ScanOrder) {
  EXPECT_FALSE(Scan({}).found);
  EXPECT_FALSE(Scan({}).zeroHandle);

  // The zero handle comes first, so the library behind it is never reached.
  ModuleScan zeroFirst = Scan({{u"host.exe", 0}, {u"numlib.dll", 7}});
  EXPECT_TRUE(zeroFirst.zeroHandle);
  EXPECT_FALSE(zeroFirst.found);

  // The handle is tested even on the library's own entry.
  ModuleScan mathZero = Scan({{u"numlib.dll", 0}});
  EXPECT_TRUE(mathZero.zeroHandle);

  ModuleScan zeroAfter = Scan({{u"numlib.dll", 7}, {u"other.dll", 0}});
  EXPECT_TRUE(zeroAfter.found);
  EXPECT_FALSE(zeroAfter.zeroHandle);
  EXPECT_EQ(zeroAfter.handle, 7u);

  // Of two matching entries the earlier wins: 5, not 9.
  ModuleScan twice = Scan({{u"a.dll", 1}, {u"NUMLIB.DLL", 5}, {u"numlib.dll", 9}});
  EXPECT_EQ(twice.handle, 5u);
}
