// Numbers as kovhost prints them: short for people, full precision for files.
#pragma once

#include <string>

namespace kovhost {

std::string Number(double v, int significant = 6);  // %g with `significant` digits
std::string FullNumber(double v);                   // 17 significant digits, round-trips

}  // namespace kovhost
