// A step's time from its index: the decimal product of the index and the step, rounded once,
// never the sum of the steps with its rounding errors.
#include "kovhost/step_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using kovhost::StepTime;

// k·dt for dt = D·10^-E, read back by strtod from its decimal text: the correctly rounded value.
double DecimalProduct(long k, long digits, int exponent) {
  return std::strtod((std::to_string(k * digits) + "e" + std::to_string(exponent)).c_str(), nullptr);
}

TEST(StepTime, IsTheDecimalProductOfIndexAndStep) {
  EXPECT_EQ(StepTime(0, 0.1, 3), 0.3);
  EXPECT_EQ(StepTime(0, 0.05, 7), 0.35);
  struct Step {
    double dt;
    long digits;
    int exponent;
  };
  for (const Step& s : {Step{0.1, 1, -1}, Step{0.05, 5, -2}, Step{0.3, 3, -1}, Step{2.5e-4, 25, -5}, Step{1e-9, 1, -9},
                        Step{250, 25, 1}, Step{1.0 / 1000, 1, -3}})
    for (long k = 0; k <= 1000000; k += k < 2000 ? 1 : 997)
      ASSERT_EQ(StepTime(0, s.dt, k), DecimalProduct(k, s.digits, s.exponent)) << "dt " << s.dt << ", step " << k;
}

TEST(StepTime, AddedStepsWouldDrift) {
  // The fault this guards against: adding 0.1 a million times lands a good way off 100000.
  double sum = 0;
  for (long k = 0; k < 1000000; ++k) sum += 0.1;
  EXPECT_NE(sum, 100000.0);
  EXPECT_EQ(StepTime(0, 0.1, 1000000), 100000.0);
  EXPECT_EQ(StepTime(2, 0.1, 3), 2.3);
}

TEST(StepTime, AStepOfManyDigitsTakesThePlainProduct) {
  const double third = 1.0 / 3;  // 0.3333333333333333: k times its 16 digits passes 2^53
  for (long k : {0L, 1L, 7L, 1000L, 999999L}) EXPECT_EQ(StepTime(0, third, k), k * third) << k;
  EXPECT_EQ(StepTime(0, 1e-30, 5), 5 * 1e-30);
}

}  // namespace
