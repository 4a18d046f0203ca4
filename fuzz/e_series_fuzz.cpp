// SnapToSeries over random finite values above zero. Properties of the series: the result
// is a value of the selected series; it is as near to v as any series value, up to one unit
// of the rounded mantissa; a series value comes back unchanged.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "checking/e_series.h"

namespace {

constexpr int32_t kSeries[] = {3, 6, 12, 24, 48, 96, 192};

struct Series {
  std::vector<int> mantissas;  // ascending, then the top of the decade
  int digits;                  // 2 or 3
};

// The published series, each a stride through the two stored tables.
Series SeriesOf(int32_t n) {
  Series s;
  const bool small = n < 48;
  const int16_t* table = small ? kovrim::SeriesE24 : kovrim::SeriesE192;
  const int stride = (small ? 24 : 192) / n;
  for (int i = 0; i < n; ++i) s.mantissas.push_back(table[i * stride]);
  s.mantissas.push_back(small ? 100 : 1000);
  s.digits = small ? 2 : 3;
  return s;
}

// 10^d by repeated multiplication, the reciprocal for negative d.
long double PowerOfTen(int d) {
  long double p = 1.0L;
  for (int i = 0; i < std::abs(d); ++i) p *= 10.0L;
  return d < 0 ? 1.0L / p : p;
}

void CheckSnap(long double v, int32_t n) {
  const Series s = SeriesOf(n);
  const long double r = kovrim::SnapToSeries(v, n);
  if (!std::isfinite(r) || !(r > 0)) std::abort();

  // The decade of v's mantissa, and the series values of that decade and its neighbours.
  const int d = static_cast<int>(std::floor(std::log10(v))) - (s.digits - 1);
  bool member = false;
  long double nearest = INFINITY;
  for (int dd = d - 1; dd <= d + 1; ++dd) {
    for (int m : s.mantissas) {
      const long double value = m * PowerOfTen(dd);
      if (value == r) member = true;
      nearest = std::fmin(nearest, std::fabs(value - v));
    }
  }
  if (!member) std::abort();
  // Rounding the mantissa to a whole number may cost up to one unit of it.
  if (std::fabs(r - v) > nearest + PowerOfTen(d) * 1.000001L + v * 1e-15L) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const int32_t n = kSeries[data.ConsumeIntegralInRange<int>(0, 6)];
  switch (data.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {  // any finite double above zero, denormals and the largest included
      double v;
      const auto raw = data.ConsumeBytes<uint8_t>(sizeof v);
      if (raw.size() != sizeof v) return 0;
      std::memcpy(&v, raw.data(), sizeof v);
      v = std::fabs(v);
      if (!std::isfinite(v) || v == 0) return 0;
      CheckSnap(v, n);
      break;
    }
    case 1: {  // a mantissa in [1, 10) in a decade of everyday sizes
      const long double m = 1.0L + 9.0L * data.ConsumeProbability<double>();
      CheckSnap(m * PowerOfTen(data.ConsumeIntegralInRange<int>(-15, 15)), n);
      break;
    }
    default: {  // a value of the series itself comes back unchanged
      const Series s = SeriesOf(n);
      const int i = data.ConsumeIntegralInRange<int>(0, n - 1);
      const int d = data.ConsumeIntegralInRange<int>(-20, 20) - (s.digits - 1);
      const long double v = s.mantissas[i] * PowerOfTen(d);
      CheckSnap(v, n);
      const long double r = kovrim::SnapToSeries(v, n);
      // Whole decades are exact; below 1 a value at the top of a decade may come back as the
      // top mantissa of the decade below, one rounding of the reciprocal away.
      if (d >= 0 ? r != v : std::fabs(r - v) > v * 4e-19L) std::abort();
    }
  }
  return 0;
}
