// CSV lines as kovhost writes them, for any table of numbers (a run's steps, a circuit's
// nodes): in the C locale, numbers in the shortest form that reads back to the same double and
// an empty cell for a NaN. The separator is ',' or, for spreadsheets that read ',' as the
// decimal separator, ';' or a tab; with ';' the numbers take the decimal comma as well, so that
// those spreadsheets read them as numbers ("25,5" rather than the text "25.5").
#pragma once

#include <string>
#include <vector>

#include "kovhost/run_trace.h"

namespace kovhost {

struct CsvStyle {
  char separator = ',';
  char decimal = '.';  // ',' only with the separator ';' or a tab
};

// The style of a separator: ';' brings the decimal comma, ',' and a tab the point; a tab takes
// the comma when `decimalComma` asks for it. False (the style untouched) when the decimal comma
// is asked for with the separator ',', which would split every number in two.
bool MakeCsvStyle(char separator, bool decimalComma, CsvStyle& style);

// A number's cell: RoundTripNumber with the style's decimal separator.
std::string CsvNumber(double v, const CsvStyle& style);
// The cells joined by the separator, ending with "\n". A cell that holds the separator, a
// double quote or a line break (a probe's heading v(a,b) under ',') is written in double
// quotes, its quotes doubled, as CSV readers expect; every other cell as it is.
std::string CsvLine(const std::vector<std::string>& cells, const CsvStyle& style);

// The CSV of a transient run: the heading, and one row per step.
std::string CsvHeading(const CsvStyle& style);
std::string CsvRow(const StepRecord& step, const CsvStyle& style);

}  // namespace kovhost
