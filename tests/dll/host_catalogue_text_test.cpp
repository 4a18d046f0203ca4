// GetCompo: the catalogue text in each language, the language fall-back, the MaxLen rule and
// its refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refhost/catalogue_text.h"
#include "refhost/plugin.h"
#include "refhost/seh.h"

#include "string_table_expected.h"

using namespace refhost;

namespace {


std::u16string ExpectedCatalogue(uint16_t lang) {
  for (const ExpectedText& e : kExpected)
    if (e.number == lang * 1000u) return e.text;
  return u"(no such language)";
}

constexpr char16_t kEnglish[] =
    u"PResistors;IStandard;IVariable;IPotensiometer;IThermistor CTN;IVaristor;IVariable with time;";

constexpr uint16_t kCanary = 0xCAFE;

// A buffer of `units` UTF-16 units filled with the canary.
std::vector<wchar_t> CanaryBuffer(size_t units) {
  return std::vector<wchar_t>(units, static_cast<wchar_t>(kCanary));
}

size_t CanariesFrom(const std::vector<wchar_t>& buffer, size_t first) {
  size_t n = 0;
  for (size_t i = first; i < buffer.size(); ++i) n += buffer[i] == static_cast<wchar_t>(kCanary);
  return n;
}

}  // namespace

TEST(TextsCatalogue, EachLanguageGivesItsOwnCatalogueText) {
  Plugin plugin;
  for (uint16_t lang : {1, 4, 7, 9, 10, 12, 13, 16, 17, 22, 25, 33, 57})
    EXPECT_EQ(CatalogueText(plugin, lang), ExpectedCatalogue(lang)) << "language " << lang;
}

TEST(TextsCatalogue, UnsupportedLanguagesFallBackToEnglish) {
  Plugin plugin;
  const struct {
    uint32_t lang;
    const char16_t* expected;
  } cases[] = {
      {0, kEnglish},             // nothing stored yet
      {2, kEnglish},             // a primary code the module does not have
      {1033, kEnglish},          // a full language identifier instead of a primary code
      {13, u"PResistors;Iקל;Iמשתנה;Iמשתנה;IThermistor;IVaristor;Iמשתנה בזמן;"},  // Hebrew stays
      {0x0001000C, u"PRésistances;ISimple;IVariable;IPotentiomètre;IThermistance;IVaristance;"
                   u"IVariable dans Temps;"},  // only the low 16 bits are the language
      {0x00010002, kEnglish},
  };
  for (const auto& c : cases) {
    std::vector<wchar_t> buffer(4097, L'\0');
    plugin.Api().GetCompo(buffer.data(), 4096, c.lang, 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer.data())), c.expected)
        << "Lang " << c.lang;
  }
}

TEST(TextsCatalogue, MaxLenKeepsAtMostMaxLenMinusOneCharacters) {
  Plugin plugin;
  const std::u16string english = kEnglish;
  const struct {
    int32_t maxLen;
    const char16_t* expected;
  } cases[] = {
      {1, u""},
      {2, u"P"},
      {11, u"PResistors"},  // the page entry without its ";"
      {static_cast<int32_t>(english.size()), nullptr},      // cut by one: no final ";"
      {static_cast<int32_t>(english.size()) + 1, kEnglish},  // exactly the whole text
  };
  for (const auto& c : cases) {
    std::vector<wchar_t> buffer = CanaryBuffer(static_cast<size_t>(c.maxLen) + 8);
    plugin.Api().GetCompo(buffer.data(), c.maxLen, 9, 0);
    const std::u16string expected =
        c.expected ? std::u16string(c.expected) : english.substr(0, english.size() - 1);
    const size_t written = expected.size() + 1;
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer.data())), expected)
        << "MaxLen " << c.maxLen;
    EXPECT_EQ(CanariesFrom(buffer, written), buffer.size() - written) << "MaxLen " << c.maxLen;
  }
}

// The refusal is a C++ exception thrown and caught inside the DLL, then raised as a structured
// exception: the host sees the code, and the lock and the buffer are as they were.
TEST(TextsCatalogue, RefusalUnwindsInsideTheDllAndReachesTheHostAsStructuredException) {
  Plugin plugin;
  for (int32_t maxLen : {0, -1, INT32_MIN}) {
    std::vector<wchar_t> buffer = CanaryBuffer(16);
    const uint32_t code = Refused([&] { plugin.Api().GetCompo(buffer.data(), maxLen, 9, 0); });
    EXPECT_EQ(code, KOVRIM_E_RANGE) << "MaxLen " << maxLen;
    EXPECT_EQ(CanariesFrom(buffer, 0), buffer.size()) << "MaxLen " << maxLen;
    EXPECT_TRUE(plugin.LockIsFree());
  }
  // The module goes on working after a refusal.
  EXPECT_EQ(CatalogueText(plugin, 9), kEnglish);
}

