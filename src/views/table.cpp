#include "views/table.hpp"

#include <algorithm>

#include "style/width.hpp"
#include "views/format.hpp"

namespace zelk::views {

namespace {

std::string aligned(std::string_view text, const Column& column) {
  return column.align == Align::Left ? style::PadRight(text, column.width)
                                     : style::PadLeft(text, column.width);
}

}  // namespace

Table Table::FittedTo(const std::vector<Cells>& rows) const {
  Table fitted = *this;
  for (std::size_t i = 0; i < fitted.columns.size(); ++i) {
    Column& column = fitted.columns[i];
    if (column.width != kFitContent) continue;
    column.width = style::VisibleLength(column.title);
    for (const Cells& cells : rows) {
      if (i < cells.size()) column.width = std::max(column.width, style::VisibleLength(cells[i]));
    }
  }
  return fitted;
}

std::string Table::Header(bool color) const {
  std::string line = headerIndent;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += ' ';
    line += aligned(columns[i].title, columns[i]);
  }
  return titleStyle.Render(line, color);
}

std::string Table::Row(const Cells& cells) const {
  std::string line = rowIndent;
  const std::size_t count = std::min(cells.size(), columns.size());
  for (std::size_t i = 0; i < count; ++i) {
    const Column& column = columns[i];
    if (i > 0) line += ' ';
    std::string cut;
    std::string_view value = cells[i];
    if (column.truncate && column.width != kFitContent) {
      cut = Truncate(value, column.width);
      value = cut;
    }
    if (i + 1 == count && !padLastValue) {
      line += value;
    } else {
      line += aligned(value, column);
    }
  }
  return line;
}

}  // namespace zelk::views
