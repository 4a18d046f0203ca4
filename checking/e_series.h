// The preferred-value series E3 to E192: snapping a resistance to the nearest value of the
// series the user selected.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovrim {

// Mantissas of the two stored series, in ascending order: E24 times 10, E192 times 100, as
// published. E3, E6 and E12 are every 8th, 4th and 2nd entry of SeriesE24; E48 and E96 every
// 4th and 2nd entry of SeriesE192, each starting with the first entry.
extern const int16_t SeriesE24[24];
extern const int16_t SeriesE192[192];

// The seven series by name and number of values per decade.
struct SeriesEntry {
  std::u16string_view name;
  int32_t count;
};
extern const SeriesEntry kSeries[7];

// The number of the series named `name`, 0 when the name is none of them.
int32_t SeriesNumberOf(std::u16string_view name);

// The nearest value of series n to v (v finite and above zero, n a series number). The
// mantissa of v is rounded to a whole number of two digits (three from E48 on) first, and a
// tie between two series values goes to the lower one.
long double SnapToSeries(long double v, int32_t n);

}  // namespace kovrim
