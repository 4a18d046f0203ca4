// One line per call, ending with "\n".
#include "kovhost/csv_writer.h"

#include "kovhost/number_text.h"

namespace kovhost {

std::string CsvHeading(char separator) {
  std::string line;
  for (const char* name : {"time_s", "source_V", "voltage_V", "current_A", "resistance_ohm", "power_W",
                           "temperature_C", "iterations", "destroyed"})
    line += (line.empty() ? "" : std::string(1, separator)) + name;
  return line + "\n";
}

std::string CsvRow(const StepRecord& s, char separator) {
  std::string line;
  for (double v : {s.time, s.source, s.voltage, s.current, s.resistance, s.power, s.temperature})
    line += RoundTripNumber(v) + separator;
  return line + std::to_string(s.iterations) + separator + (s.destroyed ? "1" : "0") + "\n";
}

}  // namespace kovhost
