// What a transient run records per time step, for the console table, the CSV and the plot.
#pragma once

#include <string>
#include <vector>

namespace kovhost {

struct StepRecord {
  double time;         // start of the step, s
  double source;       // source voltage, V
  double voltage;      // across the element, V
  double current;      // mode 5's current, A
  double resistance;   // CalOpera at the operating point, ohm
  double power;        // |V I|, W
  double temperature;  // in effect during the step, degC
  int iterations;      // of the node solver
  bool destroyed;      // a destruction message came with this step
};

struct RunTrace {
  std::string title;         // kind and source, for the plot
  double powerRating = 0;    // W; 0 when the element has none
  std::vector<StepRecord> steps;
};

}  // namespace kovhost
