#include "commands/listing_table.hpp"

#include "style/style.hpp"
#include "style/width.hpp"

namespace zelk::commands {
namespace {

constexpr style::Style kTableHeader = style::Style().Bold().Underline().Foreground(12);

std::string padAndJoin(const std::vector<std::pair<std::int64_t, std::string>>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ' ';
    line += style::PadRight(cells[i].second, cells[i].first);
  }
  return line;
}

}  // namespace

std::string RenderTableHeader(const std::vector<std::pair<std::int64_t, std::string>>& cells) {
  return kTableHeader.Render(padAndJoin(cells));
}

std::string RenderTableRow(const std::vector<std::pair<std::int64_t, std::string>>& cells) {
  return " " + padAndJoin(cells) + "\n";
}

}  // namespace zelk::commands
