// The CSV options that the commands writing a CSV (run, net) share: --csv-sep and
// --decimal-comma, read into the style of csv_writer.h.
#pragma once

#include "kovhost/arguments.h"
#include "kovhost/csv_writer.h"

namespace kovhost {

Option CsvSeparatorOption();
Option DecimalCommaOption();

// The style the two options ask for; throws ArgumentError for an unknown separator or for
// the decimal comma with the separator ','.
CsvStyle CsvStyleOf(const Arguments& a);

}  // namespace kovhost
