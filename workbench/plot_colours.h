// The four series of a run's plot, each scaled to its own range: voltage, current, power and
// temperature against time.
#pragma once

#include <windows.h>

#include <cstddef>

#include "kovhost/run_trace.h"

namespace workbench {

struct Series {
  const char* name;
  const char* unit;
  COLORREF colour;
  double (*value)(const kovhost::StepRecord&);
};

inline const Series kSeries[] = {
    {"V", "V", RGB(0, 0, 220), [](const kovhost::StepRecord& r) { return r.voltage; }},
    {"I", "A", RGB(0, 150, 0), [](const kovhost::StepRecord& r) { return r.current; }},
    {"P", "W", RGB(200, 0, 160), [](const kovhost::StepRecord& r) { return r.power; }},
    {"T", "\xC2\xB0" "C", RGB(230, 110, 0), [](const kovhost::StepRecord& r) { return r.temperature; }},
};
constexpr size_t kSeriesCount = sizeof kSeries / sizeof kSeries[0];

}  // namespace workbench
