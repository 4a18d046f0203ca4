// The reference host's one-element driver: current, operating-point resistance and steps.
#include "refhost/simulation_driver.h"
#include "simulation_harness.h"

using namespace simtest;

TEST(SimulationDriver, StepsHeatAnOverloadedResistorAndCollectItsMessages) {
  Plugin plugin;
  // 10 ohm, 1 W rating, 3900 ppm, S = 1 cm2, tau = 0.2 s, h = 0.01: 10 V gives about 10 W.
  const TElemRec element = MakeElement({0, {10, 1, 3900, 1, 0.2, 0.01}});
  SimulationDriver driver(plugin, element, 25.0L, u"Res", 4);
  EXPECT_EQ(driver.Resistance(10), 10.0);
  EXPECT_REL(driver.Current(10), 1.0L);  // modes 1 and 2 do not heat
  EXPECT_EQ(driver.Temperature(), 25.0L);

  long double previous = driver.Temperature();
  for (int i = 0; i < 5; ++i) {
    const StepOutcome s = driver.Step(10, 0.05L);
    EXPECT_EQ(s.result, 0);
    EXPECT_GT(s.temperature, previous);
    previous = s.temperature;
  }
  EXPECT_EQ(driver.Status(), 4);
  EXPECT_GT(driver.Resistance(10), 10.0);  // warmer, so higher
  EXPECT_REL(driver.Time(), 0.25L);
  const std::u16string messages = driver.Messages();
  size_t count = 0;
  for (size_t at = messages.find(u"Res4"); at != std::u16string::npos; at = messages.find(u"Res4", at + 1))
    ++count;
  EXPECT_EQ(count, 5u);
  driver.ClearMessages();
  EXPECT_TRUE(driver.Messages().empty());
}
