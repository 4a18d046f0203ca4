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

// What a running host shows as the messages come: the first message of each of the first ten
// episodes, then once a note that the rest are in the summary; every message when asked.
TEST(DestructionEpisodes, TellShowsTheFirstTenEpisodesAndThenANote) {
  DestructionEpisodes log;
  std::vector<std::string> shown;
  for (long k = 0; k < 40; ++k)  // 20 episodes of two steps each, one step apart
    if (k % 4 < 2)
      for (std::string& line : log.Tell("x1", k, k, 1, "m", "line " + std::to_string(k), false)) shown.push_back(line);
  ASSERT_EQ(log.EpisodeCount(), 10u);
  EXPECT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown[1], "line 4");
  for (long k = 40; k < 48; k += 4)
    for (std::string& line : log.Tell("x1", k, k, 1, "m", "line " + std::to_string(k), false)) shown.push_back(line);
  ASSERT_EQ(shown.size(), 11u) << "the 11th episode brings the note alone";
  EXPECT_EQ(shown[10], "(further destruction episodes are told in the summary; --all-messages shows each message)");

  DestructionEpisodes every;
  size_t lines = 0;
  for (long k = 0; k < 30; ++k) lines += every.Tell("x1", k, k, 1, "m", "line", true).size();
  EXPECT_EQ(lines, 30u);
}

// A sweep names its steps by the swept source, and its summary points where every message is.
TEST(DestructionEpisodes, TheWordingNamesTheStepsAsTheHostCountsThem) {
  const kovhost::EpisodeWording sweep{"v1", "V", "--all-messages lists every message"};
  EXPECT_EQ(kovhost::StepAt(3, 0.3, sweep), "step 3 (v1 = 0.3 V)");
  EXPECT_EQ(kovhost::StepAt(0, 0, {"op", "", ""}), "step 0 (op = 0)");
  DestructionEpisodes log;
  for (long k = 3; k <= 5; ++k) log.Add("x1", k, 0.1 * k, k, "Resistor Res1 was destroyed");
  log.Add("x2", 5, 0.5, 7, "Resistor Res2 was destroyed");
  const auto lines = log.Summary(1, sweep);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "  x1: steps 3 to 5 (v1 = 0.3 V to 0.5 V), 3 steps, highest power 5 W at step 5; "
                      "\"Resistor Res1 was destroyed\"");
  EXPECT_EQ(lines[2], "  and 1 more episode (--all-messages lists every message)");
}

}  // namespace
