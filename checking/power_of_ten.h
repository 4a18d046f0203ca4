// Powers of ten for the series snapping and the plain-number writer.
#pragma once

#include <cstdint>

namespace kovrim {

// 10^d by repeated multiplication, the reciprocal for negative d: exact for the powers that
// an 80-bit value holds exactly (up to 10^27), so that 47 x 10^-1 prints as 4.7; beyond,
// the product's own rounding, which the snapped values were fixed with.
long double PowerOfTen(int64_t d);

}  // namespace kovrim
