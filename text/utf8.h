// Conversions between the DLL's UTF-16 texts and the UTF-8 that the hosts and the engine use everywhere.
#pragma once

#include <string>
#include <string_view>

namespace text {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// Bytes of the well-formed UTF-8 sequence at the start of `text` (1 to 4), or 0 where there is
// none: a stray or missing continuation byte, an overlong form, a surrogate (U+D800 to
// U+DFFF) or a code point above U+10FFFF. FromUtf8 and DisplayWidth take each malformed byte
// as U+FFFD.
size_t SequenceLength(std::string_view text);
// Columns a terminal gives the text, as the C library's wcwidth counts them: East Asian wide
// characters take two, nonspacing marks none (हिन्दी takes five).
size_t DisplayWidth(std::string_view utf8);

}  // namespace text
