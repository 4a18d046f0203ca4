// Drawing text run by run.
#include "workbench/mixed_text.h"

#include <usp10.h>

#include <algorithm>

namespace workbench {

namespace {

// The width of a text as drawn, shaped (Arabic letters join, Devanagari signs combine).
SIZE ShapedSize(HDC dc, const std::u16string& text, bool rtl) {
  SIZE size{0, 0};
  SCRIPT_STRING_ANALYSIS analysis = nullptr;
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.c_str());
  const int length = static_cast<int>(text.size());
  if (ScriptStringAnalyse(dc, wide, length, length * 3 / 2 + 16, -1, SSA_GLYPHS | (rtl ? SSA_RTL : 0), 0, nullptr,
                          nullptr, nullptr, nullptr, nullptr, &analysis) == S_OK) {
    if (const SIZE* s = ScriptString_pSize(analysis)) size = *s;
    ScriptStringFree(&analysis);
    return size;
  }
  GetTextExtentPoint32W(dc, wide, length, &size);
  return size;
}

}  // namespace

Script ScriptOf(char16_t c) {
  if (c >= 0x0590 && c <= 0x05FF) return Script::Hebrew;
  if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
      (c >= 0xFE70 && c <= 0xFEFF))
    return Script::Arabic;
  if (c >= 0x0900 && c <= 0x097F) return Script::Devanagari;
  if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)) return Script::Cjk;
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0x00C0 && c <= 0x024F) ||
      (c >= 0x0370 && c <= 0x052F))
    return Script::Latin;
  return Script::Neutral;
}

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
  const wchar_t* faces[6] = {lang == 4 || lang == 17 ? cjk : L"Noto Sans", L"Noto Sans", L"Noto Sans Hebrew",
                             L"Noto Sans Arabic", L"Noto Sans Devanagari", cjk};
  for (int i = 0; i < 6; ++i)
    fonts_[i] = CreateFontW(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, faces[i]);
}

ScriptFonts::~ScriptFonts() {
  for (HFONT f : fonts_) DeleteObject(f);
}

HFONT ScriptFonts::For(Script script) const { return fonts_[static_cast<int>(script)]; }

void DrawMixed(HDC dc, const ScriptFonts& fonts, const std::u16string& text, RECT rect, bool rightToLeft, Align align) {
  // Work in device pixels: a mirrored DC would mirror the runs' positions but not their order.
  const DWORD layout = GetLayout(dc);
  if (layout & LAYOUT_RTL) {
    RECT client{};
    GetClientRect(WindowFromDC(dc), &client);
    rect = {client.right - rect.right, rect.top, client.right - rect.left, rect.bottom};
    SetLayout(dc, 0);
  }
  // Each run in pieces of one face: the script's face for its letters and blanks, the Latin
  // face for punctuation (the Hebrew, Arabic and Devanagari faces lack it), except in CJK
  // runs, whose face has its own.
  struct Placed {
    std::u16string text;
    HFONT font;
    bool rtl;
    SIZE size;
  };
  std::vector<Placed> placed;
  int width = 0, ascent = 0, descent = 0;
  HGDIOBJ old = SelectObject(dc, fonts.Latin());
  std::vector<TextRun> runs = SplitRuns(text);
  if (rightToLeft) std::reverse(runs.begin(), runs.end());  // visual order, left to right
  for (const TextRun& run : runs) {
    const bool rtl = run.script == Script::Hebrew || run.script == Script::Arabic ||
                     (run.script == Script::Neutral && rightToLeft);
    std::vector<Placed> pieces;
    for (char16_t c : run.text) {
      const bool ownFace = ScriptOf(c) != Script::Neutral || c == u' ' || run.script == Script::Cjk;
      const HFONT font = ownFace ? fonts.For(run.script) : fonts.Latin();
      if (pieces.empty() || pieces.back().font != font) pieces.push_back({u"", font, rtl, {}});
      pieces.back().text += c;
    }
    if (rtl) std::reverse(pieces.begin(), pieces.end());
    for (Placed& p : pieces) {
      SelectObject(dc, p.font);
      p.size = ShapedSize(dc, p.text, p.rtl);
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      width += p.size.cx;
      ascent = std::max<int>(ascent, metrics.tmAscent);
      descent = std::max<int>(descent, metrics.tmDescent);
      placed.push_back(p);
    }
  }
  const int room = rect.right - rect.left;
  const bool fromRight = (align == Align::Start) == rightToLeft;
  int x = align == Align::Center ? rect.left + (room - width) / 2 : fromRight ? rect.right - width : rect.left;
  const int baseline = rect.top + (rect.bottom - rect.top - (ascent + descent)) / 2 + ascent;
  const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  for (const Placed& p : placed) {
    SelectObject(dc, p.font);
    ExtTextOutW(dc, x, baseline, ETO_CLIPPED | (p.rtl ? ETO_RTLREADING : 0), &rect,
                reinterpret_cast<const wchar_t*>(p.text.c_str()), static_cast<UINT>(p.text.size()), nullptr);
    x += p.size.cx;
  }
  SetTextAlign(dc, oldAlign);
  SelectObject(dc, old);
  if (layout & LAYOUT_RTL) SetLayout(dc, layout);
}

}  // namespace workbench
