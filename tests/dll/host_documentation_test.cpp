// PrintCompo: the documentation lines of the catalogue, the identity line after them, the
// end flag, the two 80-bit values beside each line, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "refhost/catalogue_text.h"
#include "refhost/plugin.h"
#include "refhost/seh.h"

using namespace refhost;

namespace {

// This line follows the last catalogue entry, so its number depends on how many entries fit: 7 for
// the full list, 1 when a single entry is left and 0 for an empty list.
constexpr char16_t kIdentityLine[] =
    u"Kovrim The Kovrim developers V16.0 https://kovrim.invalid/ Composant Resistance";

// -1.0 and 0.0 in 80-bit form: significand (little-endian), then sign and exponent.
constexpr std::array<uint8_t, 10> kMinusOne = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xBF};
constexpr std::array<uint8_t, 10> kZero = {};
constexpr std::array<uint8_t, 10> kValueCanary = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                                  0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
constexpr wchar_t kTextCanary = static_cast<wchar_t>(0xCAFE);
// The value is neither 0 nor 1, so both possible results can be told apart from a flag that was
// not written.
constexpr uint8_t kFlagCanary = 0x5A;

// Every output of one PrintCompo call, filled with canaries before it.
struct PrintOutputs {
  std::vector<wchar_t> dest;
  TExtended a;
  TExtended b;
  uint8_t endFlag = kFlagCanary;
  // The default leaves one unit more than the length of 4096 that most tests pass.
  explicit PrintOutputs(size_t units = 4097) : dest(units, kTextCanary) {
    std::memcpy(a.Bytes, kValueCanary.data(), 10);
    std::memcpy(b.Bytes, kValueCanary.data(), 10);
  }
  // Reading stops at the first zero unit, and the canary fill contains none. Call this only after
  // a line has been written; where nothing should be written, use DestUntouchedFrom.
  std::u16string Text() const { return reinterpret_cast<const char16_t*>(dest.data()); }
  std::array<uint8_t, 10> A() const { return Bytes(a); }
  std::array<uint8_t, 10> B() const { return Bytes(b); }
  // Only the 10 value bytes are compared, so any padding in TExtended plays no part.
  static std::array<uint8_t, 10> Bytes(const TExtended& e) {
    std::array<uint8_t, 10> out;
    std::memcpy(out.data(), e.Bytes, 10);
    return out;
  }
  // Units of `dest` from `first` on that still hold the canary.
  bool DestUntouchedFrom(size_t first) const {
    for (size_t i = first; i < dest.size(); ++i)
      if (dest[i] != kTextCanary) return false;
    return true;
  }
  bool AllUntouched() const {
    return DestUntouchedFrom(0) && A() == kValueCanary && B() == kValueCanary &&
           endFlag == kFlagCanary;
  }
};

// The three 0xDEADBEEF arguments are junk that must not influence the result. The return value is
// passed on as it is, and a refusal leaves this function as a structured exception, so callers
// that expect one wrap it in Refused.
uint8_t Print(const Plugin& plugin, PrintOutputs& out, int32_t maxLen, int32_t line, uint32_t lang) {
  return plugin.Api().PrintCompo(0xDEADBEEF, out.dest.data(), maxLen, line, lang, 0xDEADBEEF,
                                 &out.a, &out.b, &out.endFlag, 0xDEADBEEF);
}

}  // namespace

TEST(TextsDocumentation, EnglishLinesThenTheIdentityLineThenTheEnd) {
  Plugin plugin;
  const struct {
    int32_t line;
    const char16_t* text;
    std::array<uint8_t, 10> a;
  } lines[] = {
      {0, u"Components Kovrim: Resistors:", kMinusOne},
      {1, u"Standard", kZero},
      {2, u"Variable", kZero},
      {3, u"Potensiometer", kZero},
      {4, u"Thermistor CTN", kZero},
      {5, u"Varistor", kZero},
      {6, u"Variable with time", kZero},
      {7, kIdentityLine, kZero},
  };
  for (const auto& l : lines) {
    PrintOutputs out;
    EXPECT_EQ(Print(plugin, out, 4096, l.line, 9), 0);
    EXPECT_EQ(out.Text(), l.text) << "line " << l.line;
    // The extra 1 is the terminator. Everything behind it must still be canary, so a short line
    // does not clear the rest of the buffer.
    EXPECT_TRUE(out.DestUntouchedFrom(std::u16string(l.text).size() + 1)) << "line " << l.line;
    EXPECT_EQ(out.A(), l.a) << "line " << l.line;
    EXPECT_EQ(out.B(), kMinusOne) << "line " << l.line;
    EXPECT_EQ(out.endFlag, 0) << "line " << l.line;
  }
  for (int32_t past : {8, 9, INT32_MAX}) {
    PrintOutputs out;
    EXPECT_EQ(Print(plugin, out, 4096, past, 9), 0);
    EXPECT_EQ(out.endFlag, 1) << "line " << past;
    EXPECT_TRUE(out.DestUntouchedFrom(0)) << "line " << past;
    EXPECT_EQ(out.A(), kValueCanary) << "line " << past;
    EXPECT_EQ(out.B(), kValueCanary) << "line " << past;
  }
  EXPECT_TRUE(plugin.LockIsFree());
}

TEST(TextsDocumentation, MaxLenTwentyCutsTheCatalogueAfterTheFirstItem) {
  Plugin plugin;
  PrintOutputs line0, line1, line2;
  Print(plugin, line0, 20, 0, 9);
  // The length of 20 leaves 19 characters, and the heading prefix alone uses them up, so the word
  // Resistors is lost.
  EXPECT_EQ(line0.Text(), u"Components Kovrim: ");
  EXPECT_EQ(line0.A(), kMinusOne);
  EXPECT_TRUE(line0.DestUntouchedFrom(20));
  Print(plugin, line1, 20, 1, 9);
  EXPECT_EQ(line1.Text(), std::u16string(kIdentityLine).substr(0, 19));
  EXPECT_EQ(line1.A(), kZero);
  EXPECT_EQ(line1.B(), kMinusOne);
  EXPECT_EQ(line1.endFlag, 0);
  Print(plugin, line2, 20, 2, 9);
  EXPECT_EQ(line2.endFlag, 1);
  EXPECT_TRUE(line2.DestUntouchedFrom(0));
}

TEST(TextsDocumentation, HeadingPrefixIsTheSameInEveryLanguage) {
  Plugin plugin;
  const struct {
    uint32_t lang;
    const char16_t* heading;
    const char16_t* firstItem;
  } cases[] = {
      {12, u"Components Kovrim: Résistances:", u"Simple"},
      {10, u"Components Kovrim: Connectors:", u"Fácil"},
      {17, u"Components Kovrim: 抵抗器:", u"簡単な"},
      {33, u"Components Kovrim: Resistor:", u"Wikipedia"},
  };
  // The words Components Kovrim stay in English for each of these languages, and only the part
  // after the colon comes from the catalogue.
  for (const auto& c : cases) {
    PrintOutputs line0, line1;
    Print(plugin, line0, 4096, 0, c.lang);
    Print(plugin, line1, 4096, 1, c.lang);
    EXPECT_EQ(line0.Text(), c.heading) << "language " << c.lang;
    EXPECT_EQ(line1.Text(), c.firstItem) << "language " << c.lang;
  }
}

TEST(TextsDocumentation, EveryLanguageHasSevenEntryLinesAndTheSameIdentityLine) {
  Plugin plugin;
  for (uint16_t lang : {1, 4, 7, 9, 10, 12, 13, 16, 17, 22, 25, 33, 57}) {
    const std::vector<DocumentationLine> lines = DocumentationLines(plugin, lang);
    ASSERT_EQ(lines.size(), 8u) << "language " << lang;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix without scanning the text.
    EXPECT_EQ(lines[0].text.rfind(u"Components Kovrim: ", 0), 0u);
    EXPECT_EQ(lines[0].valueA, -1.0L);
    EXPECT_EQ(lines[7].text, kIdentityLine) << "language " << lang;
    for (const DocumentationLine& line : lines) EXPECT_EQ(line.valueB, -1.0L);
  }
}

TEST(TextsDocumentation, NegativeLineIsRefusedWithNothingWritten) {
  Plugin plugin;
  for (int32_t line : {-1, INT32_MIN}) {
    PrintOutputs out;
    // The line number is checked before any output is touched: text, both values and the flag all
    // keep their canaries, and the lock is free again after the exception.
    const uint32_t code = Refused([&] { Print(plugin, out, 4096, line, 9); });
    EXPECT_EQ(code, KOVRIM_E_RANGE) << "line " << line;
    EXPECT_TRUE(out.AllUntouched()) << "line " << line;
    EXPECT_TRUE(plugin.LockIsFree());
  }
}

TEST(TextsDocumentation, MaxLenBelowOne) {
  Plugin plugin;
  for (int32_t maxLen : {0, -1, INT32_MIN}) {
    // Line 0 is the identity line of an empty list: it would be written, so it is refused.
    PrintOutputs refused;
    EXPECT_EQ(Refused([&] { Print(plugin, refused, maxLen, 0, 9); }), KOVRIM_E_RANGE);
    EXPECT_TRUE(refused.AllUntouched()) << "MaxLen " << maxLen;
    EXPECT_TRUE(plugin.LockIsFree());

    // Any later line lies past the end: only the flag is set.
    PrintOutputs ended;
    EXPECT_EQ(Refused([&] { Print(plugin, ended, maxLen, 1, 9); }), 0u);
    EXPECT_EQ(ended.endFlag, 1);
    EXPECT_TRUE(ended.DestUntouchedFrom(0));
    EXPECT_EQ(ended.A(), kValueCanary);
    EXPECT_EQ(ended.B(), kValueCanary);
  }
}

// Each call's language is stored and used inside one locked GetCompo, so callers on several
// threads with different languages each get their own heading.
TEST(TextsDocumentation, ConcurrentCallersEachGetTheirOwnLanguage) {
  Plugin plugin;
  const struct {
    uint32_t lang;
    const char16_t* heading;
  } callers[] = {
      {9, u"Components Kovrim: Resistors:"},
      {12, u"Components Kovrim: Résistances:"},
      {7, u"Components Kovrim: Widerstände:"},
      {25, u"Components Kovrim: Резисторы:"},
  };
  // Each thread counts in its own element, so no lock is needed, and the totals are read only
  // after all threads have been joined.
  int wrong[4] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop changes it while the threads run. The plugin
    // is shared by reference, so all four callers compete for the same stored language.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        PrintOutputs out(64);
        // Each thread repeats the call 300 times to give the languages many chances to mix. The
        // limit of 63 is ample for these headings, so a difference means another language and not
        // a cut.
        Print(plugin, out, 63, 0, callers[t].lang);
        if (out.Text() != callers[t].heading) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << "language " << callers[t].lang;
  EXPECT_TRUE(plugin.LockIsFree());
}
