// A plain-text table for the console: columns padded by their display width, so that Chinese,
// Japanese, Hindi and the right-to-left languages line up as well as a terminal allows.
#pragma once

#include <string>
#include <vector>

namespace kovhost {

class TextTable {
 public:
  enum class Align { Left, Right };
  struct Column {
    std::string heading;
    Align align = Align::Left;
  };

  explicit TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}
  void AddRow(std::vector<std::string> cells);
  // Heading, a rule of dashes, then the rows; each line starts with `indent`.
  std::string Render(const std::string& indent = "  ") const;

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace kovhost
