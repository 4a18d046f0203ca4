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
  double rating = 0;           // a power probe's: its instance's rated power (0: none)
};

struct PlotData {
  std::string analysis;       // ".tran", ".dc v1", ".op"
  double x0 = 0, x1 = 1;      // the x axis's range: what the analysis runs over
  std::vector<double> times;  // the start of each row's step, s
  double dt = 0;              // how long the last row's value holds
  std::string xUnit = "s";    // of the rows' times: "s", a swept source's "V" or "A", "" for .op
  std::vector<PlotTrace> traces;
  std::vector<double> destroyed;  // the times of steps with a destruction message
};

// The colour of the k-th probe.
COLORREF TraceColour(size_t k);
// The plot's title: the analysis and the range of its x axis (".tran 0 s to 200 ms, step 1 ms").
std::string PlotTitle(const PlotData& plot);
// The quantities' panels: per unit, in the order of their first probe, the probes of it.
std::vector<std::pair<std::string, std::vector<size_t>>> PlotPanels(const PlotData& plot);

}  // namespace workbench
