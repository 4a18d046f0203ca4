// The thirteen languages of the module's texts and the string numbers of the string table.
#pragma once

#include <cstdint>

namespace kovrim {

// Windows primary language identifiers of the supported languages.
inline constexpr uint16_t kSupportedLanguages[] = {1, 4, 7, 9, 10, 12, 13, 16, 17, 22, 25, 33, 57};
inline constexpr uint16_t kEnglish = 9;

// Indexes of the texts of one language: 0 to 27, 100, 105 and 106.
namespace text {
inline constexpr uint16_t kCatalogue = 0;
inline constexpr uint16_t kVisualCaption = 100;
inline constexpr uint16_t kDestroyedBefore = 105;
inline constexpr uint16_t kDestroyedAfter = 106;
}  // namespace text

constexpr uint32_t StringNumber(uint16_t lang, uint16_t index) { return lang * 1000u + index; }

}  // namespace kovrim
