// Splitting a script into actions.
#include "workbench/script.h"

#include <sstream>

namespace workbench {

namespace {

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string ScriptLine::After(size_t count) const {
  size_t at = 0;
  for (size_t w = 0; w < count; ++w) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos) return "";
    at = text.find_first_of(" \t", at);
    if (at == std::string::npos) return "";
  }
  const size_t start = text.find_first_not_of(" \t", at);
  return start == std::string::npos ? "" : text.substr(start);
}

std::vector<ScriptLine> ParseScript(const std::string& text, char separator) {
  std::vector<ScriptLine> lines;
  std::string piece;
  std::istringstream in(text);
  int number = 0;
  while (std::getline(in, piece, separator)) {
    ++number;
    const size_t hash = piece.find('#');
    if (hash != std::string::npos) piece.erase(hash);
    ScriptLine line;
    line.number = number;
    line.text = Trim(piece);
    std::istringstream words(line.text);
    for (std::string w; words >> w;) line.words.push_back(w);
    if (!line.words.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace workbench
