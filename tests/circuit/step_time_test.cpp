// A step's time from its index: the decimal product of the index and the step, rounded once,
// never the sum of the steps with its rounding errors; an edge's time the decimal sum of the
// times written for it.
#include "circuit/step_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "circuit/waveform.h"

namespace {

using circuit::DecimalSum;
using circuit::StepTime;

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

// A pulse from 0.1 s for 0.2 s ends at 0.3 s, the time of step 6 at 0.05 s; in binary the sum
// is 0.30000000000000004 and the step would still be on.
TEST(StepTime, EdgesAreDecimalSums) {
  EXPECT_NE(0.1 + 0.2, 0.3);
  struct Case {
    double a, b, sum;
  };
  for (const Case& c : {Case{0.1, 0.2, 0.3}, Case{0.1, 0.7, 0.8}, Case{1e-3, 2.5e-4, 1.25e-3}, Case{250, 0.05, 250.05},
                        Case{-0.1, 0.3, 0.2}, Case{0, 0.1, 0.1}, Case{1e300, 1e-300, 1e300}})
    EXPECT_EQ(DecimalSum(c.a, c.b), c.sum) << c.a << " + " << c.b;
  EXPECT_EQ(DecimalSum(0.1, 0.2), StepTime(0, 0.05, 6));
  const double third = 1.0 / 3;  // 0.3333333333333333 + 0.7 passes 2^53 in decimal: the binary sum
  EXPECT_EQ(DecimalSum(third, 0.7), third + 0.7);
}

// A PULSE's edges meet the step times written alike: V1 V2 TD TR TF PW PER, read at the steps
// of 0.05 s from 0 to 2 s. The steps on (at V2) and the value at one step inside the rise.
TEST(StepTime, APulsesEdgesMeetTheStepsWrittenAlike) {
  struct Case {
    std::vector<double> numbers;
    int stepsOn;
    long step;
    double value;
  };
  const Case cases[] = {
      {{0, 1, 0.1, 0, 0, 0.2, 0}, 4, 6, 0},       // from 0.1 s for 0.2 s: steps 2 to 5; at 0.3 s off
      {{0, 1, 0.1, 0, 0, 0.2, 0.5}, 16, 15, 1},   // the same each 0.5 s: on again from 0.6 s to 0.75 s
      {{0, 1, 0.1, 0.2, 0, 0.1, 0}, 2, 6, 1},     // a rise to 0.3 s, high at 0.3 s itself, not 0.99999...
      {{0, 1, 0.1, 0.1, 0.2, 0.3, 0}, 7, 12, 0.5}, // rising from 0.1 s, high from 0.2 s, falling from 0.5 s
  };
  for (const Case& c : cases) {
    circuit::Waveform w;
    w.shape = circuit::Waveform::Shape::Pulse;
    w.numbers = c.numbers;
    int on = 0;
    for (long k = 0; k <= 40; ++k) on += w.At(StepTime(0, 0.05, k)) == 1;
    EXPECT_EQ(on, c.stepsOn) << "pulse with width " << c.numbers[5] << ", rise " << c.numbers[3];
    EXPECT_NEAR(w.At(StepTime(0, 0.05, c.step)), c.value, 1e-12) << "step " << c.step;
  }
}

}  // namespace
