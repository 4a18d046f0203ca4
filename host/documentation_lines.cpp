// Splitting the catalogue text into documentation lines and writing one of them.
#include "host/documentation_lines.h"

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

}  // namespace

std::u16string_view KeepFirst(std::u16string_view text, int32_t maxLen) {
  if (maxLen <= 0) return {};
  return text.substr(0, static_cast<size_t>(maxLen));
}

std::vector<std::u16string> SplitDocumentationLines(std::u16string_view catalogue) {
  std::vector<std::u16string> lines;
  std::u16string_view rest = catalogue;
  for (size_t end = rest.find(u';'); end != std::u16string_view::npos; end = rest.find(u';')) {
    const std::u16string_view entry = EntryOf(rest.substr(0, end));
    if (lines.empty()) {
      std::u16string heading(kHeadingPrefix);
      heading.append(entry);
      heading.push_back(u':');
      lines.push_back(std::move(heading));
    } else {
      lines.emplace_back(entry);
    }
    rest.remove_prefix(end + 1);
  }
  return lines;
}

std::u16string JoinIdentityLine(const std::array<std::u16string, 5>& pieces) {
  std::u16string line;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) line.push_back(u' ');
    line.append(pieces[i]);
  }
  return line;
}

void PrintDocumentationLine(std::u16string_view catalogue, int32_t maxLen, int32_t line,
                            std::u16string_view identityLine, const DocumentationOutputs& out) {
  if (line < 0) RefuseRange();
  const std::vector<std::u16string> lines = SplitDocumentationLines(KeepFirst(catalogue, maxLen));
  const size_t count = lines.size();
  const size_t asked = static_cast<size_t>(line);
  if (asked > count) {
    *out.endFlag = 1;  // past the identity line: nothing else is written
    return;
  }
  RequireAtLeast(maxLen, 1);
  const bool isIdentityLine = asked == count;
  BoundedText(out.dest, maxLen).Append(isIdentityLine ? identityLine : std::u16string_view(lines[asked]));
  Store(out.lineValueA, asked == 0 && !isIdentityLine ? kMinusOne : kZero);
  Store(out.lineValueB, kMinusOne);
  *out.endFlag = 0;
}

}  // namespace kovrim
