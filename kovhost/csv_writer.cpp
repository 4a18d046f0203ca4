// CSV text of a run: numbers at full precision so that a script can recompute from them.
#include "kovhost/csv_writer.h"

#include "kovhost/number_text.h"

namespace kovhost {

std::string RunCsv(const RunTrace& trace) {
  std::string out =
      "time_s,source_V,voltage_V,current_A,resistance_ohm,power_W,temperature_C,iterations,destroyed\n";
  for (const StepRecord& s : trace.steps) {
    out += FullNumber(s.time) + "," + FullNumber(s.source) + "," + FullNumber(s.voltage) + "," +
           FullNumber(s.current) + "," + FullNumber(s.resistance) + "," + FullNumber(s.power) +
           "," + FullNumber(s.temperature) + "," + std::to_string(s.iterations) + "," +
           (s.destroyed ? "1" : "0") + "\n";
  }
  return out;
}

}  // namespace kovhost
