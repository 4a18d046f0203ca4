// The CSV of a transient run: a heading row and one row per step, comma-separated, C locale.
#pragma once

#include <string>

#include "kovhost/run_trace.h"

namespace kovhost {

std::string RunCsv(const RunTrace& trace);

}  // namespace kovhost
