// Powers of ten in 80-bit arithmetic.
#include "checking/power_of_ten.h"

namespace kovrim {

long double PowerOfTen(int64_t d) {
  long double p = 1.0L;
  for (int64_t i = 0; i < (d < 0 ? -d : d); ++i) p *= 10.0L;
  return d < 0 ? 1.0L / p : p;
}

}  // namespace kovrim
