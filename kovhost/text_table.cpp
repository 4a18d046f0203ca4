// Rendering of TextTable.
#include "kovhost/text_table.h"

#include "text/utf8.h"

namespace kovhost {

// Short rows gain empty cells and surplus cells are dropped, because Render indexes every row by
// column.
void TextTable::AddRow(std::vector<std::string> cells) {
  cells.resize(columns_.size());
  rows_.push_back(std::move(cells));
}

std::string TextTable::Render(const std::string& indent) const {
  // Each width is the largest in its column, heading included, so the unsigned subtraction for the
  // padding below cannot wrap.
  std::vector<size_t> widths(columns_.size());
  for (size_t c = 0; c < columns_.size(); ++c) {
    widths[c] = text::DisplayWidth(columns_[c].heading);
    for (const auto& row : rows_) widths[c] = std::max(widths[c], text::DisplayWidth(row[c]));
  }
  const auto line = [&](const std::vector<std::string>& cells) {
    std::string out = indent;
    for (size_t c = 0; c < cells.size(); ++c) {
      const std::string pad(widths[c] - text::DisplayWidth(cells[c]), ' ');
      // A left-aligned last column gets no padding, which avoids trailing blanks; a right-aligned
      // one still needs it in front.
      const bool last = c + 1 == cells.size();
      if (columns_[c].align == Align::Right) out += pad + cells[c];
      else out += cells[c] + (last ? "" : pad);
      if (!last) out += "  ";
    }
    return out + "\n";
  };
  std::vector<std::string> headings, rules;
  for (size_t c = 0; c < columns_.size(); ++c) {
    headings.push_back(columns_[c].heading);
    // Exactly as wide as the column, so line adds no padding to the dashes.
    rules.push_back(std::string(widths[c], '-'));
  }
  std::string out = line(headings) + line(rules);
  for (const auto& row : rows_) out += line(row);
  return out;
}

}  // namespace kovhost
