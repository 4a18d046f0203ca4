// Notices a temperature that alternates between two values for ever. A thermistor's step
// sets its temperature to the steady state of the previous step's power (the model has no
// thermal mass), and with B > 0 its resistance rises with temperature: a hot step draws less
// power, so the next one is cool, and with a large B and Rth the two never meet.
#pragma once

#include <string>

namespace kovhost {

class AlternationWatch {
 public:
  // Feed the temperature of each step in order; true once, at the step where the run has
  // gone back and forth between the same two values for `kCycles` steps running.
  bool Alternates(double temperature);

  double Low() const { return low_; }
  double High() const { return high_; }
  long Since() const { return since_; }  // the step from which the run alternates

  static constexpr int kCycles = 6;

 private:
  double last_ = 0, beforeLast_ = 0, low_ = 0, high_ = 0;
  long seen_ = 0, since_ = -1;
  int run_ = 0;
  bool told_ = false;
};

// What a run says once the watch has spoken: "From step 4 on, the temperature jumps between
// 25 °C and 248 °C and will not settle.", then why, on lines that start with `indent`.
// `since` is the step it began, as the run counts its steps.
std::string AlternationNote(const AlternationWatch& watch, long since, const std::string& indent);

}  // namespace kovhost
