// Snapping to the E-series, in 80-bit arithmetic throughout.
#include "checking/e_series.h"

#include <cmath>

#include "checking/power_of_ten.h"

namespace kovrim {

const int16_t SeriesE24[24] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                               33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

// 920, not the computed 919, is the published value.
const int16_t SeriesE192[192] = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120,
    121, 123, 124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145,
    147, 149, 150, 152, 154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176,
    178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203, 205, 208, 210, 213,
    215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258,
    261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312,
    316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379,
    383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448, 453, 459,
    464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673,
    681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816,
    825, 835, 845, 856, 866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988,
};

// The names the host's form offers, compared exactly.
const SeriesEntry kSeries[7] = {{u"E3", 3},   {u"E6", 6},   {u"E12", 12},  {u"E24", 24},
                                {u"E48", 48}, {u"E96", 96}, {u"E192", 192}};

int32_t SeriesNumberOf(std::u16string_view name) {
  for (const SeriesEntry& series : kSeries)
    if (name == series.name) return series.count;
  return 0;
}

long double SnapToSeries(long double v, int32_t n) {
  const bool threeDigits = n >= 48;
  const int16_t* table = threeDigits ? SeriesE192 : SeriesE24;
  const int tableSize = threeDigits ? 192 : 24;
  const int digitShift = threeDigits ? 2 : 1;
  const int top = threeDigits ? 1000 : 100;
  const int stride = tableSize / n;

  const long double logV = log10l(v);
  const int64_t d = static_cast<int64_t>(floorl(logV)) - digitShift;
  // Rounded under the default rounding mode: an exact half goes to the even neighbour. Just
  // below the next decade the mantissa reaches the top (99.7 under E24 gives 100).
  const long double x = nearbyintl(powl(10.0L, logV - static_cast<long double>(d)));

  long double chosen = top;
  for (int i = 0; i < n; ++i) {
    const long double low = table[i * stride];
    const long double high = i + 1 < n ? table[(i + 1) * stride] : top;
    if (low <= x && x <= high) {
      chosen = (high - x) >= (x - low) ? low : high;
      break;
    }
  }
  return chosen * PowerOfTen(d);
}

}  // namespace kovrim
