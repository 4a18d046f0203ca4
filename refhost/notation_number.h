// Numbers read as the plug-in reads them: through StrKyvToFloat of the math library it is
// bound with, so that a host takes "4k7", "10m" and "true" as the plug-in does.
#pragma once

#include <string>

namespace refhost {

using StrKyvToFloatFunction = long double(__stdcall*)(const wchar_t*);

// The value `read` gives `text`. False when the text holds no digit ("true" and "false" are
// no numbers here, though the math library reads them) or the value is not finite as a double.
bool ReadNotationNumber(StrKyvToFloatFunction read, const std::u16string& text, double& out);

// Whether the text is a plain decimal number, all of it read by the C library's strtod: no
// scale ("4k7", "10m") after it. A field that takes such a number only tells an unreadable
// "2k9" from an out-of-range value by this.
bool PlainDecimal(const std::u16string& text);

}  // namespace refhost
