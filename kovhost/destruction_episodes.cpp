// Episodes are keyed by element, so that the messages of several elements in one step keep
// apart.
#include "kovhost/destruction_episodes.h"

#include <algorithm>

#include "kovhost/plot_axis.h"
#include "text/number_text.h"

namespace kovhost {

namespace {
// Condenses a stream of destruction messages into episodes and words them for the console. Tell
// hands each message to Add, which extends the element's latest episode or opens another, and
// Summary reads what Add has gathered. Entries in open_ are not removed when an episode ends; the
// element's next episode overwrites them. Add compares a step only with the latest one, so steps
// must come in order.
std::string ValueAt(double x, const EpisodeWording& w) { return text::Number(x) + (w.unit.empty() ? "" : " " + w.unit); }
}  // namespace

std::string PlaceAt(double x, const EpisodeWording& w) { return w.quantity + " = " + ValueAt(x, w); }

std::string StepAt(long step, double x, const EpisodeWording& w) {
  return "step " + std::to_string(step) + " (" + PlaceAt(x, w) + ")";
}

std::vector<std::string> DestructionEpisodes::Tell(const std::string& element, long step, double time, double power,
                                                   const std::string& message, const std::string& line, bool every) {
  // Add comes first so that EpisodeCount already includes an episode opened here: the tenth still
  // shows its line, the eleventh brings the note.
  const bool opens = Add(element, step, time, power, message);
  std::vector<std::string> shown;
  if (every || (opens && EpisodeCount() <= kShown)) shown.push_back(line);
  // The count stays at 11 while further messages extend episodes, so without `opens` the note
  // would repeat.
  if (opens && !every && EpisodeCount() == kShown + 1)
    shown.push_back("(further destruction episodes are told in the summary; --all-messages shows each message)");
  return shown;
}

bool DestructionEpisodes::Add(const std::string& element, long step, double time, double power,
                              const std::string& message) {
  ++messages_;
  const auto it = open_.find(element);
  // With lastStep 4, a message at step 4 or 5 continues the episode; one at step 6 opens another.
  if (it != open_.end() && (it->second.lastStep == step || it->second.lastStep + 1 == step)) {
    Open& open = it->second;
    const bool sameStep = open.lastStep == step;
    open.lastStep = step;
    if (open.kept >= 0) {
      DestructionEpisode& e = kept_[static_cast<size_t>(open.kept)];
      e.lastStep = step, e.lastTime = time;
      // The strict comparison keeps the earliest step when the highest power recurs.
      if (power > e.highestPower) e.highestPower = power, e.highestPowerStep = step;
    } else {
      // A second message in the same step must not count that step twice.
      more_.steps += sameStep ? 0 : 1;
      more_.highestPower = std::max(more_.highestPower, power);
    }
    return false;
  }
  if (kept_.size() < kKept) {
    DestructionEpisode e;
    e.element = element;
    e.firstMessage = message;
    e.firstStep = e.lastStep = e.highestPowerStep = step;
    e.firstTime = e.lastTime = time;
    e.highestPower = power;
    // The size before push_back is the index the episode is about to get. An index stays valid
    // when kept_ grows and moves its elements, where a pointer would not.
    open_[element] = {step, static_cast<long>(kept_.size())};
    kept_.push_back(e);
  } else {
    ++more_.episodes;
    ++more_.steps;
    more_.highestPower = std::max(more_.highestPower, power);
    open_[element] = {step, -1};
  }
  return true;
}

std::vector<std::string> DestructionEpisodes::Summary(size_t listed, const EpisodeWording& w) const {
  if (!messages_) return {"No destruction message."};
  const size_t episodes = EpisodeCount();
  std::vector<std::string> lines;
  lines.push_back(std::to_string(messages_) + " destruction message" + (messages_ == 1 ? "" : "s") + " in " +
                  std::to_string(episodes) + " episode" + (episodes == 1 ? "" : "s") +
                  " (steps in a row in which an element's power was above its rating):");
  for (size_t i = 0; i < kept_.size() && i < listed; ++i) {
    const DestructionEpisode& e = kept_[i];
    const long n = e.Steps();
    std::string line = "  " + e.element + ": ";
    line += n == 1 ? StepAt(e.firstStep, e.firstTime, w)
                   : "steps " + std::to_string(e.firstStep) + " to " + std::to_string(e.lastStep) + " (" +
                         PlaceAt(e.firstTime, w) + " to " + ValueAt(e.lastTime, w) + "), " + std::to_string(n) + " steps";
    line += ", highest power " + Engineering(e.highestPower, "W");
    if (n > 1) line += " at step " + std::to_string(e.highestPowerStep);
    line += "; \"" + e.firstMessage + "\"";
    lines.push_back(line);
  }
  if (episodes > std::min(listed, kept_.size())) {
    // Unlisted episodes are the kept ones past `listed` plus those only counted: with 1000 kept,
    // 200 counted and 10 listed, 1190 remain.
    const size_t unlisted = episodes - std::min(listed, kept_.size());
    lines.push_back("  and " + std::to_string(unlisted) + " more episode" + (unlisted == 1 ? "" : "s") + " (" +
                    w.everyStep + ")");
  }
  return lines;
}

}  // namespace kovhost
