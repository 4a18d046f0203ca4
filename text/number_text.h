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
// Engineering notation with a unit ("998 MW", "2.2 MΩ"): Engineering in kovhost/plot_axis.h.

}  // namespace text
