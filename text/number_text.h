// Numbers as the hosts and the engine print them: short for people, exact for files.
#pragma once

#include <string>

namespace text {

std::string Number(double v, int significant = 6);  // %g with `significant` digits
// The shortest text that reads back to the same double ("0.1", "1e-40", "inf"); empty for a
// NaN, which a spreadsheet then shows as an empty cell.
std::string RoundTripNumber(double v);
// "1 step", "2 steps": a count with its noun in the singular or the plural.
std::string Counted(long n, const char* one, const char* many);
// One value in engineering notation with its unit: "4.7 kΩ", "-20 mA", "0 V", "998 MW";
// beyond femto and tera in %g ("1e+20 Ω"). Every number of a message is written so.
std::string Engineering(double v, const std::string& unit, int significant = 4);
// The power of 1000 whose SI prefix (femto to tera) suits a magnitude; 0 for 0 or not finite.
int ThousandOf(double magnitude);
// "number prefix+unit": WithPrefix("4.7", 1, "Ω") is "4.7 kΩ".
std::string WithPrefix(const std::string& number, int thousand, const std::string& unit);

}  // namespace text
