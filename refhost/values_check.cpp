// Running CtlValCompo on a values text in a host buffer with canaries behind it.
#include "refhost/values_check.h"

#include <algorithm>

#include "refhost/seh.h"

namespace refhost {

namespace {
// Runs CtlValCompo on a private copy of a text and records the fields, any structured exception
// and whether the guard units behind the buffer survived.
constexpr char16_t kCanary = 0xCAFE;
constexpr size_t kCanaryUnits = 32;
}  // namespace

// "a;b;c" gives "a" and "b"; ";;" gives two empty fields.
std::vector<std::u16string> SplitFields(const std::u16string& text) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u';') continue;
    fields.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return fields;
}

ValuesCheck CheckValues(const Plugin& plugin, const std::u16string& text, int32_t maxLen,
                        int32_t kind, uint16_t lang) {
  // Clamping before the cast keeps a negative maxLen from becoming a huge size. Five characters
  // with maxLen 3 give 6 units, with maxLen 10 they give 11.
  const size_t units = std::max(text.size() + 1, static_cast<size_t>(std::max(maxLen, 0)) + 1);
  std::vector<char16_t> buffer(units + kCanaryUnits, kCanary);
  std::copy(text.begin(), text.end(), buffer.begin());
  buffer[text.size()] = u'\0';

  ValuesCheck check;
  check.textBefore = text;
  check.fieldsBefore = SplitFields(text);
  auto ctl = plugin.Api().CtlValCompo;
  wchar_t* host = reinterpret_cast<wchar_t*>(buffer.data());
  check.refusal = Refused([&] { ctl(host, maxLen, kind, lang, 0, 0, 0); });
  check.canariesIntact =
      std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(units), buffer.end(),
                  [](char16_t c) { return c == kCanary; });
  // The search stops at the canaries, so a text left without a null still ends inside the buffer.
  const auto end = std::find(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(units), u'\0');
  check.textAfter.assign(buffer.begin(), end);
  check.fieldsAfter = SplitFields(check.textAfter);
  return check;
}

}  // namespace refhost
