// One line per call, ending with "\n".
#include "kovhost/csv_writer.h"

#include "text/number_text.h"

namespace kovhost {

// Builds CSV text in memory and leaves the writing to the caller. MakeCsvStyle settles the
// separator and the decimal mark, and the same style must then go to the heading and the rows.
// CsvRow turns its measured values into cells through CsvNumber, and CsvLine joins and quotes them
// as it does the heading's.
bool MakeCsvStyle(char separator, bool decimalComma, CsvStyle& style) {
  if (separator == ',' && decimalComma) return false;
  style.separator = separator;
  style.decimal = separator == ';' || decimalComma ? ',' : '.';
  return true;
}

std::string CsvNumber(double v, const CsvStyle& style) {
  std::string text = text::RoundTripNumber(v);
  if (style.decimal != '.')
    for (char& c : text)
      if (c == '.') c = style.decimal;
  return text;
}

std::string CsvLine(const std::vector<std::string>& cells, const CsvStyle& style) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) line += style.separator;
    const std::string& cell = cells[i];
    // The decimal mark alone forces no quotes: under ';' the cell 25,5 stays bare.
    if (cell.find_first_of(std::string{style.separator, '"', '\n', '\r'}) == std::string::npos) {
      line += cell;
      continue;
    }
    line += '"';
    for (char c : cell) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line + "\n";
}

std::string CsvHeading(const CsvStyle& style) {
  return CsvLine({"time_s", "source_V", "voltage_V", "current_A", "resistance_ohm", "power_W", "temperature_C",
                  "iterations", "destroyed"},
                 style);
}

std::string CsvRow(const StepRecord& s, const CsvStyle& style) {
  std::vector<std::string> cells;
  // The order must match CsvHeading's names, as nothing else ties a value to its column.
  for (double v : {s.time, s.source, s.voltage, s.current, s.resistance, s.power, s.temperature})
    cells.push_back(CsvNumber(v, style));
  cells.push_back(std::to_string(s.iterations));
  cells.push_back(s.destroyed ? "1" : "0");
  return CsvLine(cells, style);
}

}  // namespace kovhost
