// Drawing text run by run.
#include "workbench/mixed_text.h"

#include <usp10.h>

#include <algorithm>

namespace workbench {

namespace {

// The width of a text as drawn, shaped (Arabic letters join, Devanagari signs combine).
SIZE ShapedSize(HDC dc, const std::u16string& text, bool rtl) {
  // Stays zero if both ways of measuring fail.
  SIZE size{0, 0};
  SCRIPT_STRING_ANALYSIS analysis = nullptr;
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.c_str());
  const int length = static_cast<int>(text.size());
  // The glyph buffer has room for more glyphs than characters: 10 characters give 10 * 3 / 2 + 16
  // = 31. The -1 marks the text as Unicode.
  if (ScriptStringAnalyse(dc, wide, length, length * 3 / 2 + 16, -1, SSA_GLYPHS | (rtl ? SSA_RTL : 0), 0, nullptr,
                          nullptr, nullptr, nullptr, nullptr, &analysis) == S_OK) {
    // The size belongs to the analysis, so it is copied before the analysis is freed.
    if (const SIZE* s = ScriptString_pSize(analysis)) size = *s;
    ScriptStringFree(&analysis);
    return size;
  }
  // Reached when the shaping fails: the plain extent of the text in the selected font.
  GetTextExtentPoint32W(dc, wide, length, &size);
  return size;
}

}  // namespace

// Judges one UTF-16 unit by itself, so each half of a surrogate pair is Neutral, as are blanks and
// ASCII punctuation.
Script ScriptOf(char16_t c) {
  if (c >= 0x0590 && c <= 0x05FF) return Script::Hebrew;
  if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
      (c >= 0xFE70 && c <= 0xFEFF))
    return Script::Arabic;
  if (c >= 0x0900 && c <= 0x097F) return Script::Devanagari;
  if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)) return Script::Cjk;
  // Digits count as Latin, so a number inside Hebrew text becomes a run of its own. The last range
  // brings Greek and Cyrillic under the same face.
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0x00C0 && c <= 0x024F) ||
      (c >= 0x0370 && c <= 0x052F))
    return Script::Latin;
  return Script::Neutral;
}

// Classifies each unit, settles the neutral stretches, then groups equal neighbours. "ab, cd"
// becomes one Latin run; with a Hebrew word after the comma, ", " stays a Neutral run between the
// two. Joined again, the runs give the text unchanged.
std::vector<TextRun> SplitRuns(const std::u16string& text) {
  std::vector<Script> scripts;
  for (char16_t c : text) scripts.push_back(ScriptOf(c));
  // A neutral stretch between two runs of one script belongs to them.
  for (size_t i = 0; i < scripts.size();) {
    if (scripts[i] != Script::Neutral) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < scripts.size() && scripts[end] == Script::Neutral) ++end;
    // A stretch at either end of the text, or between two different scripts, stays Neutral.
    if (i > 0 && end < scripts.size() && scripts[i - 1] == scripts[end])
      std::fill(scripts.begin() + static_cast<long>(i), scripts.begin() + static_cast<long>(end), scripts[end]);
    i = end;
  }
  std::vector<TextRun> runs;
  for (size_t i = 0; i < text.size(); ++i) {
    if (runs.empty() || runs.back().script != scripts[i]) runs.push_back({scripts[i], u""});
    runs.back().text += text[i];
  }
  return runs;
}

ScriptFonts::ScriptFonts(uint16_t lang, int pixelHeight, bool bold) {
  const wchar_t* cjk = lang == 4 ? L"Noto Sans CJK TC" : L"Noto Sans CJK JP";
  // The order must follow the enumerators of Script, because For uses the enumerator's value as
  // the index. The first entry serves Neutral runs.
  const wchar_t* faces[6] = {lang == 4 || lang == 17 ? cjk : L"Noto Sans", L"Noto Sans", L"Noto Sans Hebrew",
                             L"Noto Sans Arabic", L"Noto Sans Devanagari", cjk};
  for (int i = 0; i < 6; ++i)
    fonts_[i] = CreateFontW(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, faces[i]);
}

// A font must not be selected in a DC when it is deleted, which is why LayOut and DrawMixed put
// the former font back.
ScriptFonts::~ScriptFonts() {
  for (HFONT f : fonts_) DeleteObject(f);
}

HFONT ScriptFonts::For(Script script) const { return fonts_[static_cast<int>(script)]; }

namespace {

// One line laid out in visual order, left to right: each piece in one face and direction.
struct Placed {
  std::u16string text;
  // Borrowed from ScriptFonts, which must outlive the layout.
  HFONT font;
  bool rtl;
  SIZE size;
};
struct LineLayout {
  std::vector<Placed> pieces;
  // The width is the sum of the pieces; ascent and descent are each the largest found, so that all
  // pieces can share one baseline.
  int width = 0, ascent = 0, descent = 0;
};

LineLayout LayOut(HDC dc, const ScriptFonts& fonts, const std::u16string& text, bool rightToLeft) {
  // Each run in pieces of one face: the script's face for its letters and blanks, the Latin
  // face for punctuation (the Hebrew, Arabic and Devanagari faces lack it), except in CJK
  // runs, whose face has its own.
  LineLayout line;
  HGDIOBJ old = SelectObject(dc, fonts.Latin());
  TEXTMETRICW latin{};
  GetTextMetricsW(dc, &latin);
  line.ascent = latin.tmAscent;  // an empty line is as high as a Latin one
  line.descent = latin.tmDescent;
  std::vector<TextRun> runs = SplitRuns(text);
  // Only the order of the runs is turned; the characters inside each stay in logical order.
  if (rightToLeft) std::reverse(runs.begin(), runs.end());  // visual order, left to right
  for (const TextRun& run : runs) {
    const bool rtl = run.script == Script::Hebrew || run.script == Script::Arabic ||
                     (run.script == Script::Neutral && rightToLeft);
    std::vector<Placed> pieces;
    for (char16_t c : run.text) {
      // A blank keeps the run's face and so does not split a piece. A comma between two Hebrew
      // words does, giving three pieces: word, comma, blank with word.
      const bool ownFace = ScriptOf(c) != Script::Neutral || c == u' ' || run.script == Script::Cjk;
      const HFONT font = ownFace ? fonts.For(run.script) : fonts.Latin();
      if (pieces.empty() || pieces.back().font != font) pieces.push_back({u"", font, rtl, {}});
      pieces.back().text += c;
    }
    // The pieces of a right-to-left run were gathered in logical order, so their order is turned
    // too. The characters within a piece are left to the shaping.
    if (rtl) std::reverse(pieces.begin(), pieces.end());
    for (Placed& p : pieces) {
      // Both the shaped size and the metrics are those of the selected font, so this comes first.
      SelectObject(dc, p.font);
      p.size = ShapedSize(dc, p.text, p.rtl);
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      line.width += p.size.cx;
      // Kept apart from the descent: faces of 20 + 5 and 18 + 8 need a line of 20 + 8 = 28, more
      // than either alone.
      line.ascent = std::max<int>(line.ascent, metrics.tmAscent);
      line.descent = std::max<int>(line.descent, metrics.tmDescent);
      line.pieces.push_back(p);
    }
  }
  SelectObject(dc, old);
  return line;
}

// Where a line may break: after a blank, and before or after a CJK character.
bool BreakBefore(const std::u16string& text, size_t i) {
  // The start and the end of the text are no breaks; this also keeps both index reads below in
  // range.
  if (i == 0 || i >= text.size()) return false;
  return text[i - 1] == u' ' || ScriptOf(text[i]) == Script::Cjk || ScriptOf(text[i - 1]) == Script::Cjk;
}

std::u16string TrimBlanks(const std::u16string& text) {
  const size_t first = text.find_first_not_of(u' ');
  // A text of blanks alone becomes empty; past this test the search from the end must find
  // something.
  if (first == std::u16string::npos) return u"";
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

}  // namespace

SIZE MeasureMixed(HDC dc, const ScriptFonts& fonts, const std::u16string& text, bool rightToLeft) {
  const LineLayout line = LayOut(dc, fonts, text, rightToLeft);
  return {line.width, line.ascent + line.descent};
}

std::vector<std::u16string> WrapMixed(HDC dc, const ScriptFonts& fonts, const std::u16string& text, int width,
                                      bool rightToLeft) {
  std::vector<std::u16string> lines;
  std::u16string current;
  size_t start = 0;
  // Runs up to text.size() itself, so that the last word is taken although BreakBefore refuses the
  // end.
  for (size_t i = 1; i <= text.size(); ++i) {
    if (i < text.size() && !BreakBefore(text, i)) continue;
    const std::u16string word = text.substr(start, i - start);
    start = i;
    const std::u16string joined = current + word;
    // The joined text is laid out afresh, as shaping and runs may change where words meet.
    // Trimming keeps the blank after the last word from counting. The empty test lets a word that
    // is too wide stand alone without an empty line before it.
    if (!current.empty() && LayOut(dc, fonts, TrimBlanks(joined), rightToLeft).width > width) {
      lines.push_back(TrimBlanks(current));
      current = word;
    } else {
      current = joined;
    }
  }
  // Whatever remains is a line, so an empty text gives one empty line.
  lines.push_back(TrimBlanks(current));
  return lines;
}

bool DrawMixed(HDC dc, const ScriptFonts& fonts, const std::u16string& text, RECT rect, bool rightToLeft, Align align) {
  // Work in device pixels: a mirrored DC would mirror the runs' positions but not their order.
  const DWORD layout = GetLayout(dc);
  if (layout & LAYOUT_RTL) {
    RECT client{};
    GetClientRect(WindowFromDC(dc), &client);
    // Mirrors the rectangle within the client width: at 300 wide, 10 to 110 becomes 190 to 290.
    rect = {client.right - rect.right, rect.top, client.right - rect.left, rect.bottom};
    SetLayout(dc, 0);
  }
  const int room = rect.right - rect.left;
  std::vector<LineLayout> lines;
  const LineLayout whole = LayOut(dc, fonts, text, rightToLeft);
  // A text that fits on one line keeps its outer blanks; wrapping would trim them.
  if (whole.width <= room) {
    lines.push_back(whole);
  } else {
    for (const std::u16string& piece : WrapMixed(dc, fonts, text, room, rightToLeft))
      lines.push_back(LayOut(dc, fonts, piece, rightToLeft));
  }
  int height = 0;
  bool fits = true;
  for (const LineLayout& line : lines) {
    height += line.ascent + line.descent;
    fits = fits && line.width <= room;
  }
  fits = fits && height <= rect.bottom - rect.top;
  // True for Start in a right-to-left paragraph and for End in a left-to-right one.
  const bool fromRight = (align == Align::Start) == rightToLeft;
  // Negative room moves the block above the rectangle, so text that is too tall is cut evenly: 30
  // pixels in 20 start 5 above.
  int top = rect.top + (rect.bottom - rect.top - height) / 2;
  // With the baseline as reference, faces of different ascents line up at one y.
  const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  HGDIOBJ old = SelectObject(dc, fonts.Latin());
  for (const LineLayout& line : lines) {
    int x = align == Align::Center ? rect.left + (room - line.width) / 2 : fromRight ? rect.right - line.width : rect.left;
    const int baseline = top + line.ascent;
    for (const Placed& p : line.pieces) {
      SelectObject(dc, p.font);
      ExtTextOutW(dc, x, baseline, ETO_CLIPPED | (p.rtl ? ETO_RTLREADING : 0), &rect,
                  reinterpret_cast<const wchar_t*>(p.text.c_str()), static_cast<UINT>(p.text.size()), nullptr);
      // Advances by the width LayOut measured, so what is drawn agrees with the line's alignment.
      x += p.size.cx;
    }
    top += line.ascent + line.descent;
  }
  SelectObject(dc, old);
  SetTextAlign(dc, oldAlign);
  // The mirroring goes back on last, after the drawing in device pixels is done.
  if (layout & LAYOUT_RTL) SetLayout(dc, layout);
  return fits;
}

}  // namespace workbench
