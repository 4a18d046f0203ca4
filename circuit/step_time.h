// The times of a run in decimal, as people write them: a step's time from its index, not from
// adding the step up (adding 0.1 three times gives 0.30000000000000004, and the error grows
// with the run), and the edges of a source as the sum of the times written for it. Every
// part of a run (the rows, the CSV, the plot, the time handed to the plug-in, the sources'
// edges) takes its times from here, so that a step and an edge written alike meet exactly.
#pragma once

namespace circuit {

// The most fixed steps a host's run takes: enough for a long run, few enough for its memory.
inline constexpr long kMostSteps = 1000000;

// start + k·dt, with k·dt computed as the decimal product of k and the shortest decimal text
// of dt, rounded once: StepTime(0, 0.1, 3) is 0.3, StepTime(0, 0.05, 7) 0.35. Where that
// product does not fit a double's 53 bits, the plain product k·dt (also rounded once).
double StepTime(double start, double dt, long k);

// a + b as the decimal sum of their shortest decimal texts, rounded once: DecimalSum(0.1, 0.2)
// is 0.3, where a + b is 0.30000000000000004. Where the sum does not fit 53 bits, a + b.
double DecimalSum(double a, double b);

}  // namespace circuit
