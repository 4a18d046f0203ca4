// Texts for the fuzz targets: bytes mapped mostly onto the characters that the module's text
// rules care about, so that random inputs reach the interesting paths, with a share of raw
// UTF-16 units for the rest.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace fuzz {

inline std::u16string ConsumeText(FuzzedDataProvider& data, size_t maxUnits) {
  static const char16_t kAlphabet[] = u"0123456789;;;;..,,+-eEkKmMuGTpfn trualsEPI\u00e9\u4e2d";
  constexpr size_t kAlphabetSize = sizeof kAlphabet / sizeof kAlphabet[0] - 1;
  std::u16string text;
  while (text.size() < maxUnits && data.remaining_bytes() > 0) {
    const uint8_t b = data.ConsumeIntegral<uint8_t>();
    if (b == 255) break;  // an early end, so that short texts come often
    if (b < 240) {
      text.push_back(kAlphabet[b % kAlphabetSize]);
    } else {
      const char16_t unit = data.ConsumeIntegral<char16_t>();
      text.push_back(unit == 0 ? u'0' : unit);
    }
  }
  return text;
}

}  // namespace fuzz
