// The six resistor kinds as a user names them on the command line.
#pragma once

#include <cstdint>
#include <string>

namespace kovhost {

// "0" to "5", a name in any case (standard, variable, potentiometer, thermistor, varistor,
// time), or the name an item has in the plug-in's catalogue in any of its languages, as
// `kovhost catalogue` prints it ("Potensiometer", "Thermistor CTN", "Variable with time"), in
// any case. Throws ArgumentError naming the choices.
int32_t KindFromText(const std::string& text);
const char* KindName(int32_t kind);  // English, for headings; "kind N" outside 0 to 5

}  // namespace kovhost
