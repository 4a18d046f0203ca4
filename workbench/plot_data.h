// What the plot of a run shows: one trace per probe, each value held over its step, and the
// steps that brought a destruction message.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace workbench {

struct PlotTrace {
  std::string name;  // as the probe is written: "v(out)", "t(xth1)"
  std::string unit;  // "V", "A", "W", "Ω", "°C"
  COLORREF colour;
  std::vector<double> values;  // one per row
};

struct PlotData {
  std::u16string title;
  std::vector<double> times;  // the start of each row's step, s
  double dt = 0;              // how long the last row's value holds
  std::string xUnit = "s";    // of the rows' times: "s", a swept source's "V" or "A", "" for .op
  std::vector<PlotTrace> traces;
  std::vector<double> destroyed;  // the times of steps with a destruction message
};

// The colour of the k-th probe.
COLORREF TraceColour(size_t k);

}  // namespace workbench
