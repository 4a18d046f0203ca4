// Display widths as a terminal lays text out (the C library's wcwidth): wide CJK characters
// two columns, nonspacing marks none, the Devanagari vowel signs beside a letter one.
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayWidth, CountsTheColumnsATerminalGives) {
  struct Case {
    const char* text;
    size_t width;
  };
  const Case cases[] = {
      {"Français", 8},
      {"中文", 4},
      {"日本語", 6},
      {"हिन्दी", 5},    // ह ि न ् द ी: the virama takes none, the vowel signs one each
      {"עברית", 5},
      {"שָׁלוֹם", 4},    // four letters; their points take none
      {"العربية", 7},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(text::DisplayWidth(c.text), c.width) << c.text;
}

TEST(DisplayWidth, ConversionsKeepEveryCodePoint) {
  const std::u16string text = u"R\u00e9sistances \u4e2d\u6587 \U0001F50C";
  EXPECT_EQ(text::FromUtf8(text::ToUtf8(text)), text);
  EXPECT_EQ(text::ToUtf8(u"\xD800"), "\xEF\xBF\xBD") << "a lone surrogate becomes U+FFFD";
}

TEST(Utf8, TakesOnlyWellFormedSequences) {
  struct Case {
    const char* bytes;
    size_t length;  // 0: malformed
  };
  const Case cases[] = {
      {"A", 1},
      {"\xC3\xA9", 2},              // é
      {"\xE0\xA0\x80", 3},          // U+0800, the first of three bytes
      {"\xED\x9F\xBF", 3},          // U+D7FF, below the surrogates
      {"\xEE\x80\x80", 3},          // U+E000, above them
      {"\xF0\x90\x80\x80", 4},      // U+10000
      {"\xF4\x8F\xBF\xBF", 4},      // U+10FFFF, the last code point
      {"\x80", 0},                  // a continuation byte alone
      {"\xE2\x82", 0},              // a sequence cut short
      {"\xC3" "A", 0},             // a missing continuation byte
      {"\xC0\xAF", 0},              // overlong forms of '/'
      {"\xE0\x80\xAF", 0},
      {"\xF0\x80\x80\xAF", 0},
      {"\xED\xA0\x80", 0},          // U+D800 and U+DFFF, surrogates
      {"\xED\xBF\xBF", 0},
      {"\xF4\x90\x80\x80", 0},      // U+110000
      {"\xF5\x80\x80\x80", 0},
      {"\xFF", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::SequenceLength(c.bytes), c.length) << c.bytes;
    const std::u16string wide = text::FromUtf8(c.bytes);
    if (c.length == 0) EXPECT_EQ(wide[0], u'\xFFFD') << c.bytes;
    else EXPECT_EQ(text::ToUtf8(wide), c.bytes);
  }
}

}  // namespace
