// The power operation of the varistor law: whole exponents by repeated squaring within the
// 32-bit range, 0 for a zero base with a fractional exponent, exp(n ln V) otherwise.
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/laws.h"

using kovrim::sim::Power;

namespace {

TEST(SimulationPower, WholeAndFractionalExponents) {
  const long double inf = INFINITY;
  const struct Case {
    long double base, exponent, result;
  } cases[] = {
      {2, 5, 32},
      {-2, 5, -32},            // an odd exponent keeps the sign
      {-2, 4, 16},
      {2, -2, 0.25L},          // the reciprocal for a negative exponent
      {-2, -3, -0.125L},
      {7, 0, 1},
      {0, 0, 1},
      {0, 3, 0},
      {0, -1, inf},            // 1 / 0
      {0, 2.5L, 0},            // a zero base with a fractional exponent
      {0, -2.5L, 0},
      {-1, 2147483647.0L, -1},  // the largest whole exponent still squared
      {1.5L, 40, 12157665459056928801.0L / 1099511627776.0L},  // 3^40 / 2^40, exact in 80 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.base) << " ^ "
                                    << static_cast<double>(c.exponent));
    const long double got = Power(c.base, c.exponent);
    if (c.result == 0 || std::isinf(c.result))
      EXPECT_EQ(got, c.result);
    else
      EXPECT_LE(std::fabs(got - c.result) / std::fabs(c.result), 1e-18L);
  }
}

TEST(SimulationPower, BeyondTheWholeRangeAndFractionalGoThroughTheLogarithm) {
  // A negative base then has no real logarithm: NaN, where squaring would have given +-1.
  EXPECT_TRUE(std::isnan(Power(-1, 2147483648.0L)));
  EXPECT_TRUE(std::isnan(Power(-2, 2.5L)));
  EXPECT_LE(std::fabs(Power(3, 2.5L) / (9 * std::sqrt(3.0L)) - 1), 1e-18L);
  EXPECT_LE(std::fabs(Power(2, 0.5L) / std::sqrt(2.0L) - 1), 1e-18L);
}

}  // namespace
