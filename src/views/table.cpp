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

// The visible length of the longest value in column `i` of `rows`.
std::int64_t longestValue(const std::vector<Cells>& rows, std::size_t i) {
  std::int64_t longest = 0;
  for (const Cells& cells : rows) {
    if (i < cells.size()) longest = std::max(longest, style::VisibleLength(cells[i]));
  }
  return longest;
}

std::int64_t columnWidth(const Column& column) {
  return column.width == kFitContent ? style::VisibleLength(column.title) : column.width;
}

bool flexible(const Column& column) { return column.truncate && column.minWidth > 0; }

// The line width with every flexible column at its minimum.
std::int64_t narrowestLineWidth(const Table& table) {
  Table narrowest = table;
  for (Column& column : narrowest.columns) {
    if (flexible(column)) column.width = std::min(columnWidth(column), column.minWidth);
  }
  return narrowest.LineWidth();
}

// Hides the shown column with the highest leave rank; false when none may leave.
bool leaveOne(Table& table) {
  Column* leaving = nullptr;
  for (Column& column : table.columns) {
    if (column.hidden || column.leaveRank == 0) continue;
    if (leaving == nullptr || column.leaveRank > leaving->leaveRank) leaving = &column;
  }
  if (leaving == nullptr) return false;
  leaving->hidden = true;
  return true;
}

// Takes `excess` columns from the shown flexible columns one at a time, always from the one
// that keeps the largest share of its described width (the later of equals), so that every
// name is cut in proportion rather than one down to its minimum first.
void shrinkFlexible(Table& table, std::int64_t excess) {
  std::vector<std::int64_t> described;
  for (const Column& column : table.columns)
    described.push_back(std::max<std::int64_t>(column.width, 1));
  for (; excess > 0; --excess) {
    std::size_t widest = table.columns.size();
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      const Column& column = table.columns[i];
      if (column.hidden || !flexible(column) || column.width <= column.minWidth) continue;
      if (widest == table.columns.size() ||
          column.width * described[widest] >= table.columns[widest].width * described[i]) {
        widest = i;
      }
    }
    if (widest == table.columns.size()) return;
    --table.columns[widest].width;
  }
}

}  // namespace

std::int64_t Table::LineWidth() const {
  std::int64_t width = 0;
  bool first = true;
  for (const Column& column : columns) {
    if (column.hidden) continue;
    width += columnWidth(column) + (first ? 0 : 1);
    first = false;
  }
  // A row that leaves its last value unpadded ends before the padding of the header's last
  // title (the runs table's age is never as wide as its column), so the header measures the
  // table.
  const std::int64_t indent =
      padLastValue ? std::max(style::DisplayWidth(headerIndent), style::DisplayWidth(rowIndent))
                   : style::DisplayWidth(headerIndent);
  return indent + width;
}

Table Table::FitTo(std::int64_t width) const {
  if (width <= kAnyWidth || LineWidth() <= width) return *this;
  Table fitted = *this;
  while (narrowestLineWidth(fitted) > width && leaveOne(fitted)) {
  }
  shrinkFlexible(fitted, fitted.LineWidth() - width);
  return fitted;
}

Table Table::Fit(const TableFit& fit, const std::vector<Cells>& rows) const {
  if (!fit.Wide) return FitTo(fit.Width);
  Table wide = *this;
  for (std::size_t i = 0; i < wide.columns.size(); ++i) {
    Column& column = wide.columns[i];
    if (flexible(column)) column.width = std::max(column.width, longestValue(rows, i));
  }
  return wide.FitTo(fit.Width);
}

Table Table::FittedTo(const std::vector<Cells>& rows) const {
  Table fitted = *this;
  for (std::size_t i = 0; i < fitted.columns.size(); ++i) {
    Column& column = fitted.columns[i];
    if (column.width != kFitContent) continue;
    column.width = std::max(style::VisibleLength(column.title), longestValue(rows, i));
  }
  return fitted;
}

std::string Table::Header(bool color) const {
  std::string line = headerIndent;
  bool first = true;
  for (const Column& column : columns) {
    if (column.hidden) continue;
    if (!first) line += ' ';
    line += aligned(column.title, column);
    first = false;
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

std::string RenderTableLines(const Table& table, const std::vector<Cells>& rows, bool color) {
  std::string text = table.Header(color) + "\n";
  for (const Cells& cells : rows) text += table.Row(cells) + "\n";
  return text;
}

RowWriter::RowWriter(const Table& table, std::string& out) : table_(table), out_(out) {
  out_ += table_.rowIndent;
  for (std::size_t i = 0; i < table_.columns.size(); ++i) {
    if (!table_.columns[i].hidden) lastShown_ = i;
  }
}

std::string& RowWriter::Next() {
  if (started_) {
    layOutValue(false);
    ++column_;
  }
  started_ = true;
  if (wroteValue_ && column_ < table_.columns.size() && !table_.columns[column_].hidden) {
    out_ += ' ';
  }
  valueStart_ = out_.size();
  return out_;
}

void RowWriter::End() {
  if (started_) layOutValue(true);
  started_ = false;
}

void RowWriter::layOutValue(bool ending) {
  const Column& column = table_.columns[column_];
  if (column.hidden) {
    out_.resize(valueStart_);
    return;
  }
  wroteValue_ = true;
  if (column.truncate && column.width != kFitContent) {
    TruncateFrom(out_, valueStart_, column.width);
  }
  if ((ending || column_ == lastShown_) && !table_.padLastValue) return;
  if (column.align == Align::Left) {
    style::PadRightFrom(out_, valueStart_, column.width);
  } else {
    style::PadLeftFrom(out_, valueStart_, column.width);
  }
}

}  // namespace zelk::views
