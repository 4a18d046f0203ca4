// Value checking of random values texts, kinds and MaxLen, with the stand-in math library's
// notation as the host's conversions. Properties: a refused text stays byte for byte; an
// accepted one is written within MaxLen + 1 units, keeps its field count when nothing was
// cut, and under a point locale is a fixed point: checking the mended text again changes
// nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "checking/check_values.h"
#include "fuzz/fuzz_text.h"
#include "host/refusal.h"
#include "numlib/notation.h"

namespace {

uint32_t ToFloat(const char16_t* text, long double& value) {
  value = numlib::ReadNotation(text);
  return 0;
}

uint32_t Rewrite(char16_t* text, int32_t capacity, uint8_t& result) {
  const auto rewritten = numlib::RewriteNotation(text);
  result = 1;
  if (!rewritten || static_cast<int64_t>(rewritten->size()) + 1 > capacity) return 0;
  std::copy(rewritten->begin(), rewritten->end(), text);
  text[rewritten->size()] = u'\0';
  result = 0;
  return 0;
}

constexpr char16_t kCanary = 0xA5A5;
constexpr size_t kTail = 16;

struct Result {
  bool refused;
  std::u16string text;  // up to the null
};

// Checks `input` in a buffer of at least MaxLen + 1 units followed by canaries.
Result Check(const std::u16string& input, int32_t maxLen, int32_t kind, char16_t separator) {
  const size_t room = std::max<size_t>(input.size() + 1, maxLen < 0 ? 1 : size_t(maxLen) + 1);
  std::vector<char16_t> buffer(room + kTail, kCanary);
  std::copy(input.begin(), input.end(), buffer.begin());
  buffer[input.size()] = u'\0';
  const std::vector<char16_t> before = buffer;
  const kovrim::FunctionConversions conversions{&ToFloat, &Rewrite, separator};
  if (const kovrim::Refusal r = kovrim::CheckValuesText(buffer.data(), maxLen, kind, conversions)) {
    if (r.code != KOVRIM_E_RANGE || buffer != before) std::abort();
    return {true, input};
  }
  for (size_t i = room; i < buffer.size(); ++i)
    if (buffer[i] != kCanary) std::abort();  // written past the host's buffer
  const std::u16string out(buffer.data());
  if (maxLen < 1 || out.size() > size_t(maxLen)) std::abort();
  return {false, out};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const int32_t kind = data.ConsumeIntegralInRange<int32_t>(-2, 9);
  const int32_t maxLen = data.ConsumeBool() ? data.ConsumeIntegralInRange<int32_t>(-2, 400)
                                            : data.ConsumeIntegral<int32_t>() % 100000;
  const char16_t separator = data.ConsumeBool() ? u'.' : u',';
  const std::u16string input = fuzz::ConsumeText(data, 600);

  const Result first = Check(input, maxLen, kind, separator);
  if (first.refused) return 0;

  // Nothing was cut when the text stays below MaxLen - 1: then every field came back.
  if (first.text.size() + 1 < size_t(maxLen)) {
    const std::u16string read = input.substr(0, std::min<size_t>(input.size(), size_t(maxLen)));
    const size_t fieldsIn = std::count(read.begin(), read.end(), u';');
    const size_t fieldsOut = std::count(first.text.begin(), first.text.end(), u';');
    if (fieldsIn != fieldsOut) std::abort();
    if (!first.text.empty() && first.text.back() != u';') std::abort();

    // Mending is settled: checked again, the text stays. Not under a comma locale, where a
    // snapped resistance reaches the notation written with a comma that it cannot read.
    if (separator == u'.') {
      const Result second = Check(first.text, maxLen, kind, separator);
      if (second.refused || second.text != first.text) std::abort();
    }
  }
  return 0;
}
