// The plug-in repeats an element's destruction message at every step while its power stays
// above the rating: a run of 10^5 steps can bring 10^5 identical lines. An episode is a run of
// consecutive steps in which one element was reported destroyed; a host tells it once, with
// its first and last step, how many steps it lasted and the highest power. The messages' own
// text (the plug-in's string table, in the run's language) is kept as it came.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace kovhost {

struct DestructionEpisode {
  std::string element;       // the name the caller keys it by, such as "Res1"
  std::string firstMessage;  // the plug-in's message at the first step, without its ";"
  long firstStep = 0, lastStep = 0;
  double firstTime = 0, lastTime = 0;  // s, the start of those steps
  long Steps() const { return lastStep - firstStep + 1; }
  double highestPower = 0;  // W
  long highestPowerStep = 0;
};

// How a host names the steps in its lines: "step 4 (t = 0.4 s)" in a run, "step 3 (v1 = 0.3 V)"
// in a sweep; and where the steps of unlisted episodes can be seen.
struct EpisodeWording {
  std::string quantity = "t", unit = "s";
  std::string everyStep = "the CSV's destroyed column marks every step";
};

class DestructionEpisodes {
 public:
  // Episodes whose first message is shown as it comes; the rest are in the summary.
  static constexpr size_t kShown = 10;

  // Episodes kept in full; later ones are only counted (an alternating element may open one
  // every other step of a long run).
  static constexpr size_t kKept = 1000;

  // A destruction message of `element` at step `step` (starting at `time`, dissipating
  // `power`). Steps come in order. True when it opens an episode: that element had no message
  // at the step before.
  bool Add(const std::string& element, long step, double time, double power, const std::string& message);

  // Add, and the lines to show as the message comes: `line` itself when `every` message is
  // shown or when the message opens one of the first kShown episodes; with the episode after
  // those, a note that further ones are told in the summary.
  std::vector<std::string> Tell(const std::string& element, long step, double time, double power,
                                const std::string& message, const std::string& line, bool every);

  size_t Messages() const { return messages_; }
  size_t EpisodeCount() const { return kept_.size() + more_.episodes; }
  const std::vector<DestructionEpisode>& Kept() const { return kept_; }

  // The summary for the console: "No destruction message." or a count, then one line per
  // episode (at most `listed`, each starting with "  "), then how many more there were.
  std::vector<std::string> Summary(size_t listed = 10, const EpisodeWording& wording = {}) const;

 private:
  struct Open {
    long lastStep;
    long kept;  // index into kept_, or -1 when it is only counted
  };
  struct Counted {
    size_t episodes = 0;
    long steps = 0;
    double highestPower = 0;
  };
  std::vector<DestructionEpisode> kept_;
  Counted more_;
  std::map<std::string, Open> open_;
  size_t messages_ = 0;
};

// "t = 0.4 s", "v1 = 0.3 V", "op = 0": the place of a step.
std::string PlaceAt(double x, const EpisodeWording& wording = {});
// "step 4 (t = 0.4 s)": how kovhost names a step of a run.
std::string StepAt(long step, double x, const EpisodeWording& wording = {});

}  // namespace kovhost
