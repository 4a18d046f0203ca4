// A self-contained SVG of a transient run: voltage (source and element), current, power,
// resistance and temperature against time in stacked panels with a shared time axis. No
// script, no external font or file; a run of any length gives a plot of a few hundred KB.
#pragma once

#include <string>

#include "kovhost/plot_envelope.h"

namespace kovhost {

struct PlotHeader {
  std::string title;       // instance, kind and source
  double powerRating = 0;  // W; 0 when the element has none
};

// The width of the plotting area in pixels: the number of columns an envelope needs.
int PlotColumns();

std::string RunSvg(const PlotHeader& header, const PlotEnvelope& envelope);

}  // namespace kovhost
