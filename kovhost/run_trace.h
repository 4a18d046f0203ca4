// What a transient run records per time step, for the console table, the CSV and the plot.
#pragma once

namespace kovhost {

struct StepRecord {
  double time;         // start of the step, s
  double source;       // source voltage, held over the step, V
  double voltage;      // across the element, V
  double current;      // mode 5's current, A
  double resistance;   // CalOpera at the operating point, ohm
  double power;        // |V I|, W
  double temperature;  // in effect during the step, degC
  int iterations;      // Newton iterations of the engine's point
  bool destroyed;      // a destruction message came with this step
};

}  // namespace kovhost
