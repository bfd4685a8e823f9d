#include "term/frame_writer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "style/cell_reader.hpp"
#include "style/width.hpp"

namespace zelk::term {
namespace {

constexpr std::string_view kCursorHome = "\x1b[H";
// Cleared before the line is written, not after: after a line that fills the last column the
// cursor still stands on that column, and clearing from there would erase the line's last
// character.
constexpr std::string_view kClearLine = "\x1b[K";
constexpr std::string_view kClearBelow = "\x1b[J";

// The lines of `view` that fit on the screen, each cut at its right edge.
std::vector<std::string> rowsOf(std::string_view view, std::int64_t width, std::int64_t height) {
  std::vector<std::string> rows;
  std::string_view rest = view;
  for (bool more = true;
       more && (height <= 0 || static_cast<std::int64_t>(rows.size()) < height);) {
    const std::size_t end = rest.find('\n');
    more = end != std::string_view::npos;
    std::string& row = rows.emplace_back();
    style::AppendClipped(row, rest.substr(0, end), width);
    if (more) rest.remove_prefix(end + 1);
  }
  return rows;
}

// Moves the cursor to the start of row `index` (from 0).
void moveTo(std::string& bytes, std::size_t index) {
  fmt::format_to(std::back_inserter(bytes), "\x1b[{}H", index + 1);
}

// A place in a row where writing may begin: a cell boundary, with the columns before it and
// the attributes in effect there.
struct RowPoint {
  std::size_t Offset = 0;
  std::int64_t Column = 0;
  std::string Attributes;  // the SGR sequences since the last reset
};

// Where the rows `before` and `after` start to differ, backed off to the start of the cell
// there. Zero when that cell is a mark that combines with the one before it, or stands past
// the last column: the row is then written from its start.
RowPoint firstDifference(std::string_view before, std::string_view after, std::int64_t width) {
  const std::size_t same = static_cast<std::size_t>(
      std::mismatch(before.begin(), before.end(), after.begin(), after.end()).second -
      after.begin());
  RowPoint point;
  style::CellReader reader(after);
  for (style::Cell cell; reader.Next(cell);) {
    const auto start = static_cast<std::size_t>(cell.Bytes.data() - after.data());
    if (start + cell.Bytes.size() > same) {
      const bool combining = !cell.IsEscape && cell.Columns == 0;
      if (combining || (width > 0 && point.Column >= width)) return {};
      point.Offset = start;
      return point;
    }
    if (style::IsSGRReset(cell)) {
      point.Attributes.clear();
    } else if (style::IsSGR(cell)) {
      point.Attributes += cell.Bytes;
    }
    point.Column += cell.Columns;
  }
  // The new row is the old one cut short: the rest of the old one is cleared from its end.
  if (width > 0 && point.Column >= width) return {};
  point.Offset = after.size();
  return point;
}

// Offsets of the cell boundaries of `row` from `from` to its end, in order.
std::vector<std::size_t> cellStarts(std::string_view row, std::size_t from) {
  std::vector<std::size_t> starts;
  style::CellReader reader(row.substr(from));
  for (style::Cell cell; reader.Next(cell);) {
    const auto start = static_cast<std::size_t>(cell.Bytes.data() - row.data());
    // A mark that combines with the cell before it cannot begin a part left on screen.
    if (cell.IsEscape || cell.Columns > 0) starts.push_back(start);
  }
  starts.push_back(row.size());
  return starts;
}

// The length of the longest common end of `before` and `after` past `from` that begins at a
// cell boundary of both.
std::size_t commonEnd(std::string_view before, std::string_view after, std::size_t from) {
  const std::size_t most = static_cast<std::size_t>(
      std::mismatch(before.rbegin(), before.rend() - static_cast<std::ptrdiff_t>(from),
                    after.rbegin(), after.rend() - static_cast<std::ptrdiff_t>(from))
          .first -
      before.rbegin());
  const std::vector<std::size_t> beforeStarts = cellStarts(before, from);
  const std::vector<std::size_t> afterStarts = cellStarts(after, from);
  for (std::size_t end = most; end > 0; --end) {
    if (std::binary_search(beforeStarts.begin(), beforeStarts.end(), before.size() - end) &&
        std::binary_search(afterStarts.begin(), afterStarts.end(), after.size() - end)) {
      return end;
    }
  }
  return 0;
}

// Rewrites row `index` from `before` to `after` with as few bytes as the difference allows.
// Text that differs after an equal beginning (and before an equal end, if any), takes as many
// columns as the text it replaces and holds no escape sequence is written over it alone;
// otherwise the row is written from the first difference to its end, the rest of the old row
// cleared first.
void appendRowUpdate(std::string& bytes, std::size_t index, std::string_view before,
                     std::string_view after, std::int64_t width) {
  const RowPoint from = firstDifference(before, after, width);
  fmt::format_to(std::back_inserter(bytes), "\x1b[{};{}H", index + 1, from.Column + 1);
  const std::size_t end = commonEnd(before, after, from.Offset);
  const std::string_view was = before.substr(from.Offset, before.size() - end - from.Offset);
  const std::string_view now = after.substr(from.Offset, after.size() - end - from.Offset);
  const bool inPlace = was.find('\x1b') == std::string_view::npos &&
                       now.find('\x1b') == std::string_view::npos &&
                       style::DisplayWidth(was) == style::DisplayWidth(now);
  if (inPlace) {
    if (!from.Attributes.empty()) bytes += "\x1b[0m" + from.Attributes;
    bytes += now;
    if (!from.Attributes.empty()) bytes += "\x1b[0m";
    return;
  }
  bytes += kClearLine;
  bytes += from.Attributes;
  bytes += after.substr(from.Offset);
}

}  // namespace

std::string FrameWriter::Frame(std::string_view view, std::int64_t width, std::int64_t height) {
  if (drawn_ && view == lastView_) return {};
  std::vector<std::string> rows = rowsOf(view, width, height);

  // Rows that differ from what is on screen, new rows below the old ones included.
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i >= lastRows_.size() || rows[i] != lastRows_[i]) changed.push_back(i);
  }
  const bool whole = !drawn_ || changed.size() * 2 > rows.size();

  std::string bytes;
  bytes.reserve(whole ? view.size() + view.size() / 16 + 16 : 64);
  if (whole) {
    bytes += kCursorHome;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) bytes += "\r\n";
      bytes += kClearLine;
      bytes += rows[i];
    }
  } else {
    for (const std::size_t i : changed) {
      if (i < lastRows_.size()) {
        appendRowUpdate(bytes, i, lastRows_[i], rows[i], width);
      } else {
        moveTo(bytes, i);
        bytes += kClearLine;
        bytes += rows[i];
      }
    }
  }
  // Clear below from the start of the next row: the cursor may stand on the last column of a
  // full-width line, and clearing from there would erase that line's last character. A frame
  // that fills every row has nothing below it (and moving down would scroll).
  const bool rowsBelow = height <= 0 || static_cast<std::int64_t>(rows.size()) < height;
  if ((!drawn_ || rows.size() < lastRows_.size()) && rowsBelow) {
    if (whole) {
      bytes += "\r\n";
    } else {
      moveTo(bytes, rows.size());
    }
    bytes += kClearBelow;
  }

  lastView_ = view;
  lastRows_ = std::move(rows);
  drawn_ = true;
  return bytes;
}

}  // namespace zelk::term
