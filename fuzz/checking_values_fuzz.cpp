// Value checking on arbitrary values texts, with the stand-in notation as the host's
// conversions: no read or write outside the text's MaxLen + 1 units, a refusal only for too
// few fields, and a written text of at most MaxLen characters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "checking/check_values.h"
#include "host/refusal.h"
#include "numlib/notation.h"

using namespace kovrim;

namespace {

uint32_t ToFloat(const char16_t* text, long double& value) {
  value = numlib::ReadNotation(std::u16string_view(text));
  return 0;
}

uint32_t Rewrite(char16_t* text, int32_t capacity, uint8_t& result) {
  const auto rewritten = numlib::RewriteNotation(std::u16string_view(text));
  result = 1;
  if (!rewritten || static_cast<int64_t>(rewritten->size()) + 1 > capacity) return 0;
  std::memcpy(text, rewritten->data(), rewritten->size() * sizeof(char16_t));
  text[rewritten->size()] = u'\0';
  result = 0;
  return 0;
}

// Few distinct characters, so that the fuzzer meets fields, numbers and series names often.
constexpr char16_t kAlphabet[] = u";0123456789.,eE+-kmMx E24612394819 truefals\u00e9";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int32_t kind = static_cast<int32_t>(data[0] % 8) - 1;  // -1 to 6
  const char16_t separator = (data[1] & 1) ? u',' : u'.';
  const bool longField = (data[1] & 2) != 0;
  std::u16string text;
  for (size_t i = 3; i < size; ++i) text += kAlphabet[data[i] % (std::size(kAlphabet) - 1)];
  if (longField) text.insert(0, 5000 + data[2], u'1');
  const int32_t maxLen = static_cast<int32_t>(data[2]) - 8 + (longField ? 5100 : 0);

  // Exactly the units the host owns: MaxLen + 1, or the text and its null if longer.
  const size_t units = std::max<size_t>(text.size() + 1, static_cast<size_t>(std::max(maxLen, 0)) + 1);
  std::vector<char16_t> buffer(units, u'#');
  std::copy(text.begin(), text.end(), buffer.begin());
  buffer[text.size()] = u'\0';
  const std::vector<char16_t> before = buffer;

  const FunctionConversions conversions{&ToFloat, &Rewrite, separator};
  if (const Refusal refusal = CheckValuesText(buffer.data(), maxLen, kind, conversions)) {
    if (refusal.code != KOVRIM_E_RANGE || buffer != before) __builtin_trap();
    return 0;
  }
  if (maxLen < 1) __builtin_trap();  // nothing to read is always too few fields
  const size_t written = std::u16string(buffer.data()).size();
  if (written > static_cast<size_t>(maxLen)) __builtin_trap();
  return 0;
}
