// kovhost elements: beside the raw element records, the values they hold by their meaning,
// in engineering notation with their units.
#include <gtest/gtest.h>

#include "kovhost_child.h"

using kovhosttest::RunKovhost;

namespace {

TEST(KovhostElements, TheValuesAreShownByTheirMeaning) {
  struct Case {
    const char* kind;
    const char* values;
    const char* heading;
    const char* row;  // of the first element
  };
  const Case cases[] = {
      {"potentiometer", "2.2M;0.5;E12;25;false;", "  slot       R  rating  setting  log law\n",
       "     0  2.2 MΩ  500 mW     25 %        0\n"},
      {"time", "4k7;0.25;;3900;2;10;0.05;2;true;", "  slot      R0  rating         a      S     τ           h   Ts  decreasing\n",
       "     0  4.7 kΩ  250 mW  3900 ppm  2 cm²  10 s  0.05 J/cm²  2 s           1\n"},
      {"varistor", "1e-4;5;30;", "  slot       K  rating   n\n", "     0  0.0001     5 W  30\n"},
  };
  for (const Case& c : cases) {
    const auto run = RunKovhost({"elements", "--kind", c.kind, "--values", c.values});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_NE(run.out.find(std::string(c.heading)), std::string::npos) << c.kind << "\n" << run.out;
    EXPECT_NE(run.out.find(std::string(c.row)), std::string::npos) << c.kind << "\n" << run.out;
  }
}

}  // namespace
