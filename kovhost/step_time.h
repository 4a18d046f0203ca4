// The time of a run's step from its index, not from adding the step up: adding 0.1 three times
// gives 0.30000000000000004, and the error grows with the run. Every part of a run (the table,
// the CSV, the plot and the time handed to the plug-in) takes the step's time from here.
#pragma once

namespace kovhost {

// start + k·dt, with k·dt computed as the decimal product of k and the shortest decimal text
// of dt, rounded once: StepTime(0, 0.1, 3) is 0.3, StepTime(0, 0.05, 7) 0.35. Where that
// product does not fit a double's 53 bits, the plain product k·dt (also rounded once).
double StepTime(double start, double dt, long k);

}  // namespace kovhost
