// The string table and the version resource of Kovrim.dll, read straight from the module's
// resources.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "refhost/plugin.h"

#include "string_table_expected.h"

using namespace refhost;

namespace {


constexpr WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033

std::u16string LoadText(HMODULE module, uint32_t number) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(module, number, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
}

// A string resource is stored in bundles of 16: bundle n holds the numbers 16(n-1) to 16n-1.
uint32_t BundleOf(uint32_t number) { return number / 16 + 1; }

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR context) {
  if (IS_INTRESOURCE(name))
    reinterpret_cast<std::set<uint32_t>*>(context)->insert(
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name)));
  return TRUE;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR context) {
  reinterpret_cast<std::set<WORD>*>(context)->insert(language);
  return TRUE;
}

// The text values of a version resource (key to value), read from its tree of nodes: each
// node is length, value length, type, a null-terminated key, its value and its children, with
// every part aligned on 4 bytes from the start of the resource.
size_t Align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

char16_t UnitAt(const uint8_t* data, size_t offset) {
  char16_t unit;
  std::memcpy(&unit, data + offset, sizeof unit);
  return unit;
}

void CollectVersionTexts(const uint8_t* data, size_t begin, size_t end,
                         std::map<std::u16string, std::u16string>& texts) {
  size_t at = begin;
  while (at + 6 <= end) {
    uint16_t header[3];
    std::memcpy(header, data + at, sizeof header);
    const size_t length = header[0], valueLength = header[1], type = header[2];
    if (length < 6 || at + length > end) return;
    const size_t nodeEnd = at + length;
    size_t p = at + 6;
    std::u16string key;
    while (p + 2 <= nodeEnd && UnitAt(data, p) != 0) key += UnitAt(data, p), p += 2;
    p = Align4(p + 2);
    if (type == 1 && valueLength > 0) {
      std::u16string value;
      for (size_t q = p; q + 2 <= nodeEnd && UnitAt(data, q) != 0; q += 2) value += UnitAt(data, q);
      texts[key] = value;
    } else {
      CollectVersionTexts(data, Align4(p + valueLength), nodeEnd, texts);
    }
    at = Align4(nodeEnd);
  }
}

}  // namespace

TEST(TextsStringTable, EveryTextLoadsAsListed) {
  Plugin plugin;
  ASSERT_EQ(std::size(kExpected), 403u);
  for (const ExpectedText& expected : kExpected)
    EXPECT_EQ(LoadText(plugin.Module(), expected.number), expected.text)
        << "string " << expected.number;
}

TEST(TextsStringTable, ThirteenLanguagesOfThirtyOneTextsWithNothingElse) {
  Plugin plugin;
  std::set<uint32_t> listed;
  for (const ExpectedText& expected : kExpected) listed.insert(expected.number);
  const std::set<uint32_t> languages = {1, 4, 7, 9, 10, 12, 13, 16, 17, 22, 25, 33, 57};
  for (uint32_t number : listed) {
    const uint32_t index = number % 1000;
    EXPECT_TRUE(languages.count(number / 1000)) << number;
    EXPECT_TRUE(index <= 27 || index == 100 || index == 105 || index == 106) << number;
  }
  EXPECT_EQ(listed.size(), 13u * 31u);
  // Every other number, in the whole range a string number can take, gives an empty text.
  for (uint32_t number = 0; number <= 0xFFFF; ++number) {
    if (listed.count(number)) continue;
    ASSERT_EQ(LoadText(plugin.Module(), number), u"") << number;
  }
}

TEST(TextsStringTable, StoredUnderResourceLanguage1033Only) {
  Plugin plugin;
  std::set<uint32_t> needed;
  for (const ExpectedText& expected : kExpected) needed.insert(BundleOf(expected.number));

  std::set<uint32_t> bundles;
  EnumResourceNamesW(plugin.Module(), MAKEINTRESOURCEW(6) /* RT_STRING */, &CollectName,
                     reinterpret_cast<LONG_PTR>(&bundles));
  EXPECT_EQ(bundles, needed);
  for (uint32_t bundle : bundles) {
    std::set<WORD> stored;
    EnumResourceLanguagesW(plugin.Module(), MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(bundle),
                           &CollectLanguage, reinterpret_cast<LONG_PTR>(&stored));
    EXPECT_EQ(stored, std::set<WORD>{kUsEnglish}) << "bundle " << bundle;
    EXPECT_NE(FindResourceExW(plugin.Module(), MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(bundle),
                              kUsEnglish),
              nullptr);
  }
}

// The texts whose blanks and signs are easy to lose when the table is edited.
TEST(TextsStringTable, TextsWithEasilyLostCharacters) {
  Plugin plugin;
  const struct {
    uint32_t number;
    const char16_t* text;
  } cases[] = {
      {9011, u"Rate of  Newton;"},  // two blanks
      {9016, u";"},                 // an empty unit field
      {22106, u" foi destruído (P)"},
      {9106, u" was destroyed (P) "},
      {9105, u"Resistor "},
      {4014, u"\uFF05;"},           // full-width percent sign
      {17100, u"\uFF05"},
      {4106, u"已被摧毀\uFF08規劃\uFF09"},
      {10000, u"PConnectors;IFácil;IVariable;IPotenciómetro;ITermistor;IVaristor;IVariable en el tiempo;"},
      {33000, u"PResistor;IWikipedia;IVariabel;IPotensiometer;ITermistor;IVaristor;IVariabel dalam waktu;"},
      {9018, u"\u00B0K;"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadText(plugin.Module(), c.number), c.text) << c.number;
}

TEST(TextsVersionResource, NamesTheModuleKovrim) {
  Plugin plugin;
  HRSRC found = FindResourceW(plugin.Module(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16) /* RT_VERSION */);
  ASSERT_NE(found, nullptr);
  HGLOBAL loaded = LoadResource(plugin.Module(), found);
  ASSERT_NE(loaded, nullptr);
  const auto* data = static_cast<const uint8_t*>(LockResource(loaded));
  const size_t size = SizeofResource(plugin.Module(), found);
  ASSERT_GT(size, 6u);

  std::map<std::u16string, std::u16string> texts;
  CollectVersionTexts(data, 0, size, texts);
  EXPECT_EQ(texts[u"FileDescription"], u"Kovrim");
  EXPECT_EQ(texts[u"ProductName"], u"Kovrim");
  EXPECT_EQ(texts[u"OriginalFilename"], u"Kovrim.dll");
}
