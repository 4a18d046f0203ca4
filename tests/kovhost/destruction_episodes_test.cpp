// Destruction messages gathered into episodes: consecutive steps of one element are one
// episode with its first and last step, its length and its highest power; a gap or another
// element opens a new one; the summary lists a few and counts the rest.
#include "kovhost/destruction_episodes.h"

#include <gtest/gtest.h>

namespace {

using kovhost::DestructionEpisodes;

TEST(DestructionEpisodes, ConsecutiveStepsOfOneElementAreOneEpisode) {
  DestructionEpisodes log;
  EXPECT_TRUE(log.Add("Res1", 3, 0.3, 1.0, "Resistor Res1 was destroyed (P) 1.00e0"));
  for (long k = 4; k < 100000; ++k)
    EXPECT_FALSE(log.Add("Res1", k, k * 0.1, k == 500 ? 2.5 : 1.0, "Resistor Res1 was destroyed (P) 1.00e0")) << k;
  ASSERT_EQ(log.EpisodeCount(), 1u);
  EXPECT_EQ(log.Messages(), 99997u);
  const auto& e = log.Kept()[0];
  EXPECT_EQ(e.firstStep, 3);
  EXPECT_EQ(e.lastStep, 99999);
  EXPECT_EQ(e.Steps(), 99997);
  EXPECT_EQ(e.highestPower, 2.5);
  EXPECT_EQ(e.highestPowerStep, 500);
  const auto lines = log.Summary();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "99997 destruction messages in 1 episode (steps in a row in which an element's power was above its rating):");
  EXPECT_EQ(lines[1], "  Res1: steps 3 to 99999 (t = 0.3 s to 9999.9 s), 99997 steps, highest power 2.5 W at step 500; "
                      "\"Resistor Res1 was destroyed (P) 1.00e0\"");
}

TEST(DestructionEpisodes, AGapOrAnotherElementOpensAnEpisode) {
  DestructionEpisodes log;
  EXPECT_TRUE(log.Add("Res1", 0, 0, 1, "a"));
  EXPECT_TRUE(log.Add("Res2", 0, 0, 3, "b"));   // another element in the same step
  EXPECT_FALSE(log.Add("Res1", 0, 0, 1, "a"));  // a second message of the same step
  EXPECT_FALSE(log.Add("Res1", 1, 1, 1, "a"));
  EXPECT_TRUE(log.Add("Res1", 5, 5, 2, "a"));   // steps 2 to 4 passed without a message
  ASSERT_EQ(log.EpisodeCount(), 3u);
  EXPECT_EQ(log.Kept()[0].Steps(), 2);
  EXPECT_EQ(log.Kept()[1].element, "Res2");
  const auto lines = log.Summary();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "  Res2: step 0 (t = 0 s), highest power 3 W; \"b\"");
  EXPECT_EQ(DestructionEpisodes().Summary(), std::vector<std::string>{"No destruction message."});
}

TEST(DestructionEpisodes, AnAlternatingElementIsCountedBeyondTheKeptEpisodes) {
  DestructionEpisodes log;
  const long episodes = 3 * static_cast<long>(DestructionEpisodes::kKept);
  for (long k = 0; k < episodes; ++k) log.Add("Res1", 2 * k, 2.0 * k, 1, "a");  // every other step
  EXPECT_EQ(log.EpisodeCount(), static_cast<size_t>(episodes));
  EXPECT_EQ(log.Kept().size(), DestructionEpisodes::kKept);
  const auto lines = log.Summary(2);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "  and " + std::to_string(episodes - 2) + " more episodes (the CSV's destroyed column marks every step)");
}

}  // namespace
