// The benchmark's circuits as netlist texts: a ladder or a grid of a given number of plug-in
// instances of every kind, driven by a sine through 1000 fixed steps.
#pragma once

#include <string>

namespace bench {

enum class Shape { Ladder, Grid };

const char* ShapeName(Shape s);
// The netlist of `instances` plug-in instances in that shape, `steps` steps after t = 0.
std::string BenchNetlist(Shape shape, int instances, int steps);

}  // namespace bench
