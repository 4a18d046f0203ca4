// --decimal-comma alone brings the separator ';', as the spreadsheets it is for expect.
#include "kovhost/csv_options.h"

namespace kovhost {

namespace {

// Turns the two CSV options into one CsvStyle: the text of --csv-sep is narrowed to a single
// character, then MakeCsvStyle judges whether it goes with the decimal comma. Either failure
// becomes an ArgumentError, so a caller that gets a style back can use it without further checks.
char CsvSeparator(const std::string& text) {
  if (text == "," || text == ";") return text[0];
  if (text == "tab" || text == "\t") return '\t';
  throw ArgumentError("--csv-sep '" + text + "': unknown separator; allowed: , ; or tab");
}

}  // namespace

Option CsvSeparatorOption() {
  return {"csv-sep", "SEP", "separator of the CSV cells: , (default), ; (with the decimal comma) or tab"};
}

Option DecimalCommaOption() {
  return {"decimal-comma", nullptr, "numbers in the CSV with a decimal comma (2,5); brings --csv-sep ';' unless tab"};
}

CsvStyle CsvStyleOf(const Arguments& a) {
  CsvStyle style;
  // An explicit ',' is not overridden by --decimal-comma, so that pair reaches MakeCsvStyle and is
  // refused there.
  const char separator = CsvSeparator(a.TextOr("csv-sep", a.Has("decimal-comma") ? ";" : ","));
  if (!MakeCsvStyle(separator, a.Has("decimal-comma"), style))
    throw ArgumentError("--decimal-comma with --csv-sep ',': every number would split in two; allowed: --csv-sep ';' "
                        "or tab");
  return style;
}

}  // namespace kovhost
