// The watch for a temperature that alternates for ever: told once, with the two values and
// the step it began; a swing that dies out, a steady value or a steady rise is not told.
#include "kovhost/alternation_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using kovhost::AlternationWatch;

// The steps at which the watch speaks, over 40 steps of the sequence.
std::vector<long> Told(const std::function<double(long)>& temperature, AlternationWatch& watch) {
  std::vector<long> told;
  for (long k = 0; k < 40; ++k)
    if (watch.Alternates(temperature(k))) told.push_back(k);
  return told;
}

TEST(AlternationWatch, ATwoCycleIsToldOnceWithItsValues) {
  AlternationWatch watch;
  // Two settling steps, then 25.0028 and 248.095 for ever.
  const auto told = Told([](long k) { return k == 0 ? 25.0 : k == 1 ? 248.14 : k % 2 ? 248.095 : 25.0028; }, watch);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_DOUBLE_EQ(watch.Low(), 25.0028);
  EXPECT_DOUBLE_EQ(watch.High(), 248.095);
  EXPECT_EQ(watch.Since(), 2);
  EXPECT_EQ(told[0], watch.Since() + 2 + AlternationWatch::kCycles - 1);
}

TEST(AlternationWatch, RunsThatSettleOrDriftAreNotTold) {
  const std::function<double(long)> runs[] = {
      [](long k) { return 60 + 30 * std::pow(-0.5, k); },  // a swing that dies out
      [](long) { return 25.0; },                            // steady
      [](long k) { return 25 + 3.0 * k; },                  // a steady rise
      [](long k) { return 25 + (k % 3) * 10.0; },           // a cycle of three
  };
  for (const auto& run : runs) {
    AlternationWatch watch;
    EXPECT_TRUE(Told(run, watch).empty());
  }
}

}  // namespace
