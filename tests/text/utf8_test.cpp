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

}  // namespace
