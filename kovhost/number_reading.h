// Numbers on the command line read as the host reads the values text: through the host math
// library's StrKyvToFloat, so that --dt 10m, --rs 4k7 and a values field 4k7 mean the same.
#pragma once

#include <string>

namespace kovhost {

// The value of `text` in the math library's engineering notation. False when the text has no
// value, holds no digit ("true" and "false" are no numbers here) or is not finite. Throws
// LoadError when numlib.dll cannot be loaded.
bool ReadNumber(const std::string& text, double& out);

// The text as the math library's StrToStrKyv rewrites it in the host's notation ("4700" gives
// "4.7k"); empty when the library cannot read it.
std::string HostNotation(const std::string& text);

}  // namespace kovhost
