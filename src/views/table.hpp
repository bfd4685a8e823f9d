// A table drawn from one description of its columns: the same titles, widths, alignment and
// truncation make the header and every row, so changing a column is one edit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "style/style.hpp"

namespace zelk::views {

enum class Align { Left, Right };

// The width of a column that is as wide as the longest of its title and its values.
inline constexpr std::int64_t kFitContent = -1;

// The room a table is fitted to when nothing limits it (a pipe or a file): every column keeps
// the width it is described with.
inline constexpr std::int64_t kAnyWidth = 0;

struct Column {
  std::string title;
  std::int64_t width = kFitContent;
  Align align = Align::Left;
  // Values longer than the width are cut by Truncate; otherwise they push the next columns
  // to the right.
  bool truncate = false;
  // A flexible column (one that truncates) gives up width down to this when a row would be
  // wider than the room it has; 0 keeps the width whatever the room.
  std::int64_t minWidth = 0;
  // When even the flexible columns at their minimum do not fit, whole columns leave: the one
  // with the highest rank first. 0 never leaves.
  int leaveRank = 0;
  // Left out of the header and of every row.
  bool hidden = false;
};

// One formatted value per column, in the columns' order.
using Cells = std::vector<std::string>;

// The room a table is drawn in, and whether its flexible columns first widen to their longest
// value, so that names show whole where they fit (the wide view).
struct TableFit {
  std::int64_t Width = kAnyWidth;
  bool Wide = false;
};

// The style most tables give their column titles: bold, underlined, colour 12.
inline constexpr style::Style kColumnTitles = style::Style().Bold().Underline().Foreground(12);

struct Table {
  std::vector<Column> columns;
  style::Style titleStyle = kColumnTitles;
  // Written before the titles (inside their style) and before each row.
  std::string headerIndent;
  std::string rowIndent;
  // Whether a row's last value is padded to its column; the runs table ends each row at its
  // last character instead.
  bool padLastValue = true;

  // This table with each kFitContent column as wide as the longest of its title and its
  // values in `rows`.
  Table FittedTo(const std::vector<Cells>& rows) const;

  // This table fitted to `width` display columns: unchanged when its widest line fits (and
  // for kAnyWidth); otherwise the flexible columns give up width, the widest first, down to
  // their minimum, and where that is not enough whole columns leave by their rank, the
  // flexible ones then taking back what room is left. Call it on resolved widths (after
  // FittedTo).
  Table FitTo(std::int64_t width) const;
  // FitTo(fit.Width), after widening the flexible columns to the longest of their values in
  // `rows` when fit.Wide.
  Table Fit(const TableFit& fit, const std::vector<Cells>& rows) const;
  // The display columns of the widest line the header or a row can take, each value at its
  // column's width (an unpadded last value shorter than its column).
  std::int64_t LineWidth() const;

  // The titles, each padded to its column and joined by one blank; no line break.
  std::string Header(bool color) const;
  // The values laid out like the titles, after the row indent; no line break.
  std::string Row(const Cells& cells) const;
};

// The header and one line per row of `table`, each ending with a line break.
std::string RenderTableLines(const Table& table, const std::vector<Cells>& rows, bool color);

// Writes one row of a table at the end of `out`, each value where it goes: it is cut and
// padded in place, so a long table builds no string per value or per row. The row is the
// one Table::Row makes of the same values.
class RowWriter {
 public:
  // Starts the row with the table's row indent.
  RowWriter(const Table& table, std::string& out);

  // Lays out the value before (cut and padded to its column, then the blank between columns)
  // and returns the text to append the next value to; at most one value per column.
  std::string& Next();
  void Value(std::string_view value) { Next() += value; }
  // Lays out the last value; the row ends there, with no line break.
  void End();

 private:
  // Cuts the value being written to its column, and pads it unless it is the row's last shown
  // value (or `ending` the row); drops it when its column is hidden.
  void layOutValue(bool ending);

  const Table& table_;
  std::string& out_;
  std::size_t column_ = 0;
  std::size_t valueStart_ = 0;
  // The last column that is not hidden: its value ends the row.
  std::size_t lastShown_ = 0;
  bool started_ = false;
  bool wroteValue_ = false;
};

}  // namespace zelk::views
