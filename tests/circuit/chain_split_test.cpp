// The host's split of a chain: linear and logarithmic, the ends, and the least part.
#include <gtest/gtest.h>

#include <cmath>

#include "circuit/chain_split.h"

namespace circuit {
namespace {

TEST(ChainSplit, LinearAndLogarithmicLaws) {
  const struct {
    double setting;
    bool logarithmic;
    double firstShare;  // of the nominal resistance, computed here from the law's definition
  } cases[] = {
      {50, false, 0.5},  {25, false, 0.25}, {1, false, 0.01},
      {50, true, 9.0 / 99},  // (10^1 - 1)/99
      {100, true, 1.0},      {25, true, (std::sqrt(10.0) - 1) / 99}, {75, true, (std::pow(10.0, 1.5) - 1) / 99},
  };
  for (const auto& c : cases) {
    const ChainParts p = SplitChain(10e3, c.setting, c.logarithmic);
    const double first = std::max(c.firstShare * 10e3, 1e-2), second = std::max((1 - c.firstShare) * 10e3, 1e-2);
    EXPECT_NEAR(p.first, first, 1e-9 * 10e3) << c.setting << " " << c.logarithmic;
    EXPECT_NEAR(p.second, second, 1e-9 * 10e3) << c.setting << " " << c.logarithmic;
  }
}

TEST(ChainSplit, NeitherPartIsAShort) {
  for (double setting : {0.0, 100.0, -5.0, 250.0, std::nan("")}) {
    for (bool logarithmic : {false, true}) {
      const ChainParts p = SplitChain(1e3, setting, logarithmic);
      EXPECT_GE(p.first, 1e-3) << setting;
      EXPECT_GE(p.second, 1e-3) << setting;
      EXPECT_LE(p.first + p.second, 1e3 * (1 + 1e-5)) << setting;
    }
  }
}

}  // namespace
}  // namespace circuit
