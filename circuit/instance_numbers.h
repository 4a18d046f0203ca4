// The numbers of a netlist's instances (TCompoRec::Number), which the plug-in puts into its
// own texts: its destruction message names "Resistor Res4" by the instance's name and number.
// A netlist saved by the bench names the canvas's instance Res4 `xres4 ... number=4`, so that
// a run names the instance the canvas shows; a netlist typed by hand gets the number its name
// ends with (`x4`, `xth12`), as a user who writes X4 expects "Res4".
#pragma once

#include <string_view>
#include <vector>

#include "circuit/netlist.h"

namespace circuit {

inline constexpr int kMostInstanceNumber = 65535;  // a 16-bit field

// The number a name ends with ("xres4" 4, "x12" 12, "x65535" 65535, "x000042" 42: leading
// zeros do not count), 0 when it ends in no digits or the number is not 1 to 65535.
int NumberOfName(std::string_view name);

// Gives every instance its number, unique across the netlist: first those written as
// number= (unique already, as the reader checks), then in netlist order the number of each
// name that is still free, then the lowest free number to each of the rest.
void NumberInstances(std::vector<NetElement>& elements);

}  // namespace circuit
