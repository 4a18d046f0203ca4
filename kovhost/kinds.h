// The six resistor kinds as a user names them on the command line.
#pragma once

#include <cstdint>
#include <string>

namespace kovhost {

// "0" to "5", or a name in any case: standard, variable, potentiometer, thermistor, varistor, time.
// Throws ArgumentError naming the choices.
int32_t KindFromText(const std::string& text);
const char* KindName(int32_t kind);  // English, for headings; "kind N" outside 0 to 5

}  // namespace kovhost
