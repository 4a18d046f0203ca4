// Building the descriptor text and the documentation lines with random MaxLen, texts and line
// numbers. Properties: nothing is written past MaxLen + 1 units; a refusal writes nothing;
// the text is the pieces in order under the MaxLen rule: the first piece cut to MaxLen - 1
// characters, the whole never beyond MaxLen; a documentation line is its catalogue entry.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_text.h"
#include "host/documentation_lines.h"
#include "host/refusal.h"
#if __has_include("catalogue/descriptor.h")
#include "catalogue/descriptor.h"
#define KOVRIM_FUZZ_DESCRIPTOR 1
#endif

namespace {

constexpr char16_t kCanary = 0xA5A5;
constexpr size_t kTail = 8;

std::vector<char16_t> CanaryBuffer(int32_t maxLen) {
  return std::vector<char16_t>((maxLen > 0 ? size_t(maxLen) + 1 : 1) + kTail, kCanary);
}
bool TailIntact(const std::vector<char16_t>& b) {
  for (size_t i = b.size() - kTail; i < b.size(); ++i)
    if (b[i] != kCanary) return false;
  return true;
}

#if defined(KOVRIM_FUZZ_DESCRIPTOR)
// The string table as this input has it: every index gets a random text.
std::u16string texts[128];
std::u16string_view Lookup(uint16_t index) { return texts[index % 128]; }

void FuzzDescriptor(FuzzedDataProvider& data) {
  for (auto& t : texts) t = fuzz::ConsumeText(data, 12);
  const int32_t kind = data.ConsumeIntegralInRange<int32_t>(-2, 7);
  const int32_t maxLen = data.ConsumeIntegralInRange<int32_t>(-2, 300);

  // The whole text, with room for all of it.
  std::vector<char16_t> whole(4096, 0);
  int32_t wholeLength = 0;
  if (kovrim::WriteDescriptor(whole.data(), 4000, kind, &Lookup, wholeLength)) std::abort();
  const std::u16string full(whole.data(), size_t(wholeLength));

  std::vector<char16_t> buffer = CanaryBuffer(maxLen);
  const std::vector<char16_t> before = buffer;
  int32_t length = 0;
  if (const kovrim::Refusal r = kovrim::WriteDescriptor(buffer.data(), maxLen, kind, &Lookup, length)) {
    if (r.code != KOVRIM_E_RANGE || maxLen >= 1 || buffer != before) std::abort();
    return;
  }
  if (maxLen < 1 || !TailIntact(buffer)) std::abort();
  const std::u16string got(buffer.data());
  if (got.size() > size_t(maxLen)) std::abort();
  // The first piece is a label: the text of the first slot's label index.
  const std::u16string first(Lookup(kind == 4 ? 21 : 1));
  if (first.size() + 1 <= size_t(maxLen)) {
    // The first piece fits whole: the text is the start of the whole text.
    if (full.compare(0, got.size(), got) != 0) std::abort();
    if (got.size() != std::min(full.size(), size_t(maxLen))) std::abort();
  } else {
    // Cut to MaxLen - 1 characters; then one character of what follows, if anything does.
    const std::u16string head = first.substr(0, size_t(maxLen) - 1);
    if (got.compare(0, head.size(), head) != 0) std::abort();
    if (got.size() > head.size() + 1) std::abort();
    if (got.size() == head.size() + 1 && got.back() != full[first.size()]) std::abort();
  }
}
#endif

// The k-th documentation line of a catalogue text, from the rule itself: the entries that end
// with ";", each without its one-character marker; the first behind the heading prefix.
std::vector<std::u16string> ExpectedLines(std::u16string_view catalogue) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t semi; (semi = catalogue.find(u';', start)) != std::u16string_view::npos; start = semi + 1) {
    std::u16string entry(catalogue.substr(start, semi - start));
    entry = entry.empty() ? entry : entry.substr(1);
    lines.push_back(lines.empty() ? std::u16string(kovrim::kHeadingPrefix) + entry + u":" : entry);
  }
  return lines;
}

void FuzzDocumentation(FuzzedDataProvider& data) {
  const std::u16string catalogue = fuzz::ConsumeText(data, 200);
  const std::u16string identity = fuzz::ConsumeText(data, 40);
  const int32_t maxLen = data.ConsumeIntegralInRange<int32_t>(-2, 260);
  const int32_t line = data.ConsumeIntegralInRange<int32_t>(-2, 12);

  std::vector<char16_t> buffer = CanaryBuffer(maxLen);
  TExtended a, b;
  std::memset(&a, 0xA5, sizeof a);
  std::memset(&b, 0xA5, sizeof b);
  uint8_t end = 0xA5;
  const std::vector<char16_t> before = buffer;
  if (const kovrim::Refusal r = kovrim::PrintDocumentationLine(catalogue, maxLen, line, identity,
                                                               {buffer.data(), &a, &b, &end})) {
    if (r.code != KOVRIM_E_RANGE || buffer != before || end != 0xA5) std::abort();
    if (!(line < 0 || maxLen < 1)) std::abort();
    return;
  }
  if (line < 0 || !TailIntact(buffer)) std::abort();
  const auto lines = ExpectedLines(catalogue.substr(0, maxLen > 0 ? size_t(maxLen) : 0));
  if (size_t(line) > lines.size()) {
    if (end != 1 || buffer != before) std::abort();
    return;
  }
  if (end != 0 || maxLen < 1) std::abort();
  const std::u16string& expected = size_t(line) == lines.size() ? identity : lines[size_t(line)];
  if (std::u16string(buffer.data()) != expected.substr(0, size_t(maxLen) - 1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
#if defined(KOVRIM_FUZZ_DESCRIPTOR)
  if (data.ConsumeBool()) {
    FuzzDescriptor(data);
    return 0;
  }
#endif
  FuzzDocumentation(data);
  return 0;
}
