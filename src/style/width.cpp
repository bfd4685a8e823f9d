#include "style/width.hpp"

#include <algorithm>

#include "style/cell_reader.hpp"

namespace zelk::style {

namespace {

// `text` without an escape sequence that its end cut off. Blanks after such a sequence would
// become its bytes (a blank is valid inside a CSI) and never show.
std::string_view withoutCutOffEscape(std::string_view text) {
  Cell last;
  CellReader reader(text);
  for (Cell cell; reader.Next(cell);) last = cell;
  return last.IsCutOff ? text.substr(0, text.size() - last.Bytes.size()) : text;
}

std::string blanks(std::string_view text, std::int64_t width) {
  return std::string(
      static_cast<std::size_t>(std::max<std::int64_t>(0, width - VisibleLength(text))), ' ');
}

}  // namespace

std::int64_t DisplayWidth(std::string_view text) {
  std::int64_t widest = 0;
  std::int64_t line = 0;
  CellReader reader(text);
  for (Cell cell; reader.Next(cell);) {
    if (cell.Bytes == "\n") {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    line += cell.Columns;
  }
  return std::max(widest, line);
}

std::int64_t VisibleLength(std::string_view text) {
  std::int64_t count = 0;
  CellReader reader(text);
  for (Cell cell; reader.Next(cell);) {
    if (!cell.IsEscape) ++count;
  }
  return count;
}

std::string PadRight(std::string_view text, std::int64_t width) {
  const std::string_view whole = withoutCutOffEscape(text);
  return std::string(whole) + blanks(whole, width);
}

std::string PadLeft(std::string_view text, std::int64_t width) {
  return blanks(text, width) + std::string(text);
}

void AppendClipped(std::string& out, std::string_view line, std::int64_t columns) {
  // No character takes more columns than it has bytes, so a line this short always fits.
  if (columns <= 0 || static_cast<std::int64_t>(line.size()) <= columns) {
    out += line;
    return;
  }
  std::int64_t used = 0;
  bool cut = false;
  CellReader reader(line);
  for (Cell cell; reader.Next(cell);) {
    if (!cell.IsEscape) {
      // Once a character is left out, so are the marks that would combine with it.
      cut = cut || used + cell.Columns > columns;
      if (cut) continue;
      used += cell.Columns;
    }
    out += cell.Bytes;
  }
}

std::string JoinVertical(const std::vector<std::string>& blocks) {
  std::string joined;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += blocks[i];
  }
  return joined;
}

}  // namespace zelk::style
