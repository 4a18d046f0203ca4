// The visual control's setting: nearest integer, halves to the even neighbour.
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/visual_control.h"

using namespace kovrim;

TEST(FormsRounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    long double value;
    long double rounded;
  };
  // A half goes down or up depending on which neighbour is even: 12.5 gives 12, 13.5 gives 14. The
  // rows around 2147483647 show that the result is not limited to 32 bits.
  const Case cases[] = {
      {12.5L, 12},    {13.5L, 14},     {0.5L, 0},        {-0.5L, 0},          {-1.5L, -2},
      {-2.5L, -2},    {2.4999L, 2},    {2.5001L, 3},     {-2.5001L, -3},      {7, 7},
      {0.0L, 0},      {99.5L, 100},    {2147483646.5L, 2147483646}, {2147483647.5L, 2147483648.0L},
      {-2147483648.5L, -2147483648.0L}, {1e30L, 1e30L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(RoundHalfToEven(c.value), c.rounded);
  }
  // NaN never compares equal, even to itself, so it cannot be a table row.
  EXPECT_TRUE(std::isnan(RoundHalfToEven(NAN)));
}
