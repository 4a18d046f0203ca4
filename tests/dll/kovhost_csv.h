// Reading back the CSV that kovhost run writes: rows of cells, split at the separator.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace kovhosttest {

inline std::vector<std::vector<std::string>> CsvRows(const std::string& text, char separator = ',') {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    size_t from = 0;
    for (;;) {
      const size_t at = line.find(separator, from);
      cells.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
      if (at == std::string::npos) break;
      from = at + 1;
    }
    rows.push_back(cells);
  }
  return rows;
}

// Columns of a run's CSV.
enum CsvColumn { kTime, kSource, kVoltage, kCurrent, kResistance, kPower, kTemperature, kIterations, kDestroyed };

}  // namespace kovhosttest
