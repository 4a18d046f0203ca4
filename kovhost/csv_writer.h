// The CSV of a transient run, row by row as the run goes: a heading row and one row per step,
// in the C locale, numbers in the shortest form that reads back to the same double and an
// empty cell for a NaN. The separator is ',' or, for spreadsheets that read ',' as the
// decimal separator, ';' (or a tab).
#pragma once

#include <string>

#include "kovhost/run_trace.h"

namespace kovhost {

std::string CsvHeading(char separator);
std::string CsvRow(const StepRecord& step, char separator);

}  // namespace kovhost
