/*
 * Lays out table headers and rows. Table::Row takes finished cells but writes them through
 * RowWriter, so rows appended value by value come out the same. A value is cut and padded once the
 * next one starts or End is called, because only then is its text complete; End must therefore
 * follow the last value.
 */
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

// Works on a copy, leaving the original's widths open. A title "ID" over values of 5 and 8
// characters gives width 8.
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
  std::string line;
  RowWriter row(*this, line);
  // Surplus cells are dropped, and a short row ends early.
  const std::size_t count = std::min(cells.size(), columns.size());
  for (std::size_t i = 0; i < count; ++i) row.Value(cells[i]);
  row.End();
  return line;
}

RowWriter::RowWriter(const Table& table, std::string& out) : table_(table), out_(out) {
  out_ += table_.rowIndent;
}

// Callers may only append to the returned string, which also holds the text before this value. The
// start is kept as an offset, so it survives the string's reallocation.
std::string& RowWriter::Next() {
  if (started_) {
    layOutValue(false);
    out_ += ' ';
    ++column_;
  }
  started_ = true;
  valueStart_ = out_.size();
  return out_;
}

void RowWriter::End() {
  if (started_) layOutValue(true);
  started_ = false;
}

void RowWriter::layOutValue(bool last) {
  const Column& column = table_.columns[column_];
  // Cutting comes before padding, so the padding is measured on the shortened text.
  if (column.truncate && column.width != kFitContent) {
    TruncateFrom(out_, valueStart_, column.width);
  }
  if (last && !table_.padLastValue) return;
  if (column.align == Align::Left) {
    style::PadRightFrom(out_, valueStart_, column.width);
  } else {
    style::PadLeftFrom(out_, valueStart_, column.width);
  }
}

}  // namespace zelk::views
