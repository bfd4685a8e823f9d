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

struct Column {
  std::string title;
  std::int64_t width = kFitContent;
  Align align = Align::Left;
  // Values longer than the width are cut by Truncate; otherwise they push the next columns
  // to the right.
  bool truncate = false;
};

// One formatted value per column, in the columns' order.
using Cells = std::vector<std::string>;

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

  // The titles, each padded to its column and joined by one blank; no line break.
  std::string Header(bool color) const;
  // The values laid out like the titles, after the row indent; no line break.
  std::string Row(const Cells& cells) const;
};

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
  // Cuts the value being written to its column, and pads it unless it is the row's last.
  void layOutValue(bool last);

  const Table& table_;
  std::string& out_;
  std::size_t column_ = 0;
  std::size_t valueStart_ = 0;
  bool started_ = false;
};

}  // namespace zelk::views
