// Numbers as SPICE reads them in a netlist: a decimal number, an optional scale (f p n u m k
// meg g t, mil) in any case, then letters that are ignored ("10uF", "5V"); "4k7" is 4.7k.
#pragma once

#include <string_view>

namespace circuit {

// True with the value when the whole text is such a number (finite).
bool ReadSpiceNumber(std::string_view text, double& value);

}  // namespace circuit
