// Notices a temperature that alternates between two values for ever. A thermistor's step
// sets its temperature to the steady state of the previous step's power (the model has no
// thermal mass), and with B > 0 its resistance rises with temperature: a hot step draws less
// power, so the next one is cool, and with a large B and Rth the two never meet.
#pragma once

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

}  // namespace kovhost
