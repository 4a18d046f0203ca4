// Text in any of the plug-in's languages, drawn run by run with a face that has the run's
// script (Latin, Hebrew, Arabic, Devanagari, CJK): the platform's own font fallback does not
// reach every script here. Runs are ordered by a reduced form of the bidirectional rule: in
// a right-to-left paragraph the runs go from right to left, Hebrew and Arabic runs read right
// to left inside, and blanks or punctuation between two runs of one script join them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace workbench {

enum class Script { Neutral, Latin, Hebrew, Arabic, Devanagari, Cjk };

struct TextRun {
  Script script;
  std::u16string text;
};

Script ScriptOf(char16_t c);
// The runs of a text in logical order.
std::vector<TextRun> SplitRuns(const std::u16string& text);

class ScriptFonts {
 public:
  ScriptFonts(uint16_t lang, int pixelHeight, bool bold);
  ~ScriptFonts();
  ScriptFonts(const ScriptFonts&) = delete;
  ScriptFonts& operator=(const ScriptFonts&) = delete;
  HFONT For(Script script) const;
  HFONT Latin() const { return For(Script::Latin); }

 private:
  HFONT fonts_[6] = {};
};

enum class Align { Start, Center, End };  // in the paragraph's reading direction

// The size of `text` drawn on one line: the shaped width of its pieces and the height of a
// line in the tallest face it uses.
SIZE MeasureMixed(HDC dc, const ScriptFonts& fonts, const std::u16string& text, bool rightToLeft);

// `text` broken into lines no wider than `width`: at blanks, and between any two CJK
// characters (those scripts need no blanks). A word wider than the line stays whole.
std::vector<std::u16string> WrapMixed(HDC dc, const ScriptFonts& fonts, const std::u16string& text, int width,
                                      bool rightToLeft);

// Draws `text` in `rect` (the DC's logical pixels; a mirrored DC is handled), broken into
// lines where it is wider than the rectangle, the block vertically centred and clipped to the
// rectangle. True when everything fits; false when a line is wider or the lines are taller
// than the rectangle (the text is then cut at its edges).
bool DrawMixed(HDC dc, const ScriptFonts& fonts, const std::u16string& text, RECT rect, bool rightToLeft,
               Align align = Align::Start);

}  // namespace workbench
