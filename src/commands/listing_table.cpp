/*
 * Turns table cells into lines of text, with header and rows sharing one padding routine so that
 * equal widths give equal columns.
 */
#include "commands/listing_table.hpp"

#include "style/palette.hpp"
#include "style/style.hpp"
#include "style/width.hpp"

namespace zelk::commands {
namespace {

constexpr style::Style kTableHeader = style::Style().Bold().Underline().Foreground(12);

std::string padAndJoin(const TableCells& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Widths 4 and 3 give a line of 4 + 1 + 3 = 8 columns when the texts fit.
    if (i > 0) line += ' ';
    line += style::PadRight(cells[i].second, cells[i].first);
  }
  return line;
}

}  // namespace

std::string RenderTableHeader(const TableCells& cells) {
  return kTableHeader.Render(padAndJoin(cells));
}

std::string RenderTableRow(const TableCells& cells) { return " " + padAndJoin(cells) + "\n"; }

std::string RenderListingEmpty(std::string_view emptyText) {
  return style::Dim.Render(emptyText) + "\n";
}

}  // namespace zelk::commands
