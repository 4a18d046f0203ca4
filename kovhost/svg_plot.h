// A self-contained SVG of a transient run: resistance, temperature, power and current against
// time in four stacked panels with a shared time axis. No script, no external font or file.
#pragma once

#include <string>

#include "kovhost/run_trace.h"

namespace kovhost {

std::string RunSvg(const RunTrace& trace);

}  // namespace kovhost
