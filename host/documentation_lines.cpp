// Splitting the catalogue text into documentation lines and writing one of them.
#include "host/documentation_lines.h"

#include <algorithm>
#include <cstring>

#include "host/bounded_text.h"
#include "host/refusal.h"

namespace kovrim {

namespace {

// The two values the host reads beside each line, as exact 80-bit patterns (significand
// little-endian, then the sign-and-exponent word).
constexpr uint8_t kMinusOne[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xBF};
constexpr uint8_t kZero[10] = {};

void Store(TExtended* value, const uint8_t (&pattern)[10]) {
  std::memcpy(value->Bytes, pattern, sizeof pattern);
}

// The entry of a piece that ended with ";": everything after its marker character.
std::u16string_view EntryOf(std::u16string_view piece) {
  return piece.empty() ? piece : piece.substr(1);
}

// Line `index` from its piece (the text before its ";").
DocumentationLine LineOfPiece(std::u16string_view piece, size_t index) {
  if (index == 0) return {kHeadingPrefix, EntryOf(piece), u":"};
  return {{}, EntryOf(piece), {}};
}

}  // namespace

std::u16string_view KeepFirst(std::u16string_view text, int32_t maxLen) {
  if (maxLen <= 0) return {};
  return text.substr(0, static_cast<size_t>(maxLen));
}

size_t CountDocumentationLines(std::u16string_view catalogue) {
  size_t count = 0;
  for (char16_t c : catalogue) count += c == u';';
  return count;
}

DocumentationLine DocumentationLineAt(std::u16string_view catalogue, size_t index) {
  std::u16string_view rest = catalogue;
  for (size_t i = 0; i < index; ++i) rest.remove_prefix(rest.find(u';') + 1);
  return LineOfPiece(rest.substr(0, rest.find(u';')), index);
}

std::vector<std::u16string> SplitDocumentationLines(std::u16string_view catalogue) {
  std::vector<std::u16string> lines;
  const size_t count = CountDocumentationLines(catalogue);
  for (size_t i = 0; i < count; ++i) {
    const DocumentationLine line = DocumentationLineAt(catalogue, i);
    std::u16string text(line.prefix);
    text.append(line.entry).append(line.suffix);
    lines.push_back(std::move(text));
  }
  return lines;
}

Refusal PrintDocumentationLine(std::u16string_view catalogue, int32_t maxLen, int32_t line,
                               std::u16string_view identityLine, const DocumentationOutputs& out) {
  if (line < 0) return RefuseRange();
  const std::u16string_view kept = KeepFirst(catalogue, maxLen);
  const size_t asked = static_cast<size_t>(line);
  // The asked line's piece, found in one pass that stops at it; the lines are counted only
  // when the text has fewer.
  size_t start = 0;
  size_t seen = 0;
  for (; seen < asked; ++seen) {
    const size_t semicolon = kept.find(u';', start);
    if (semicolon == std::u16string_view::npos) break;
    start = semicolon + 1;
  }
  const size_t end = seen == asked ? kept.find(u';', start) : std::u16string_view::npos;
  const bool isIdentityLine = seen == asked && end == std::u16string_view::npos;
  if (seen < asked) {
    *out.endFlag = 1;  // past the identity line: nothing else is written
    return kAccepted;
  }
  KOVRIM_PASS_ON(RequireAtLeast(maxLen, 1));
  const DocumentationLine pieces = isIdentityLine ? DocumentationLine{{}, identityLine, {}}
                                                  : LineOfPiece(kept.substr(start, end - start), asked);
  // The whole line is cut at maxLen - 1 characters, whatever its pieces.
  CappedText text(out.dest, maxLen - 1);
  for (std::u16string_view piece : {pieces.prefix, pieces.entry, pieces.suffix}) text.Append(piece);
  Store(out.lineValueA, asked == 0 && !isIdentityLine ? kMinusOne : kZero);
  Store(out.lineValueB, kMinusOne);
  *out.endFlag = 0;
  return kAccepted;
}

}  // namespace kovrim
