/*
 * Turns lists of connections and repositories into text tables. Each public function holds a table
 * description, built once and shared by later calls, and a lambda that makes one item's cells;
 * both go to a common template that handles the empty list, builds the rows and fits the table to
 * the width. Cells carry no column name and are matched by position, so a column and its value
 * have to be changed together.
 */
#include "views/listings.hpp"

#include <fmt/format.h>

#include <string_view>

#include "style/palette.hpp"
#include "views/labels.hpp"
#include "views/table.hpp"

namespace zelk::views {

namespace {

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// An empty list returns before any table work, so it shows no header. `described` is left as it
// is: FitTo yields the table to draw, so one shared description serves calls with different
// widths.
template <class Item, class CellsOf>
std::string renderListing(const std::vector<Item>& items, std::string_view emptyText,
                          const Table& described, CellsOf cellsOf, bool color, std::int64_t width) {
  if (items.empty()) return style::Dim.Render(emptyText, color) + "\n";
  std::vector<Cells> rows;
  rows.reserve(items.size());
  for (const Item& item : items) rows.push_back(cellsOf(item));
  return RenderTableLines(described.FitTo(width), rows, color);
}

}  // namespace

std::string RenderConnections(const std::vector<domain::Connection>& connections, bool color,
                              std::int64_t width) {
  // Narrowed, the account and organisations give up width, then the organisations leave,
  // then the provider label.
  static const Table table{
      .columns = {{.title = "Src", .width = 4, .leaveRank = 1},
                  {.title = "Account", .width = 20, .truncate = true, .minWidth = 10},
                  {.title = "Orgs", .width = 30, .truncate = true, .minWidth = 10, .leaveRank = 2},
                  {.title = "Repos", .width = 10}},
      .rowIndent = " "};
  return renderListing(
      connections, "No connections found", table,
      [color](const domain::Connection& connection) -> Cells {
        // Orgs "a" and "b" read as "a, b"; the repositories are only counted, so three selected
        // ones show as "3".
        return {ProviderLabel(connection.Provider, color), connection.ProviderAccountID,
                joined(connection.Orgs, ", "), fmt::format("{}", connection.SelectedRepos.size())};
      },
      color, width);
}

std::string RenderRepositories(const std::vector<domain::Repository>& repositories, bool color,
                               std::int64_t width) {
  // Narrowed, the name gives up width down to 12, then the provider label leaves; the name has no
  // leaveRank and stays.
  static const Table table{
      .columns = {{.title = "Src", .width = 4, .leaveRank = 1},
                  {.title = "Repository", .width = 50, .truncate = true, .minWidth = 12}},
      .rowIndent = " "};
  return renderListing(
      repositories, "No repositories found", table,
      [color](const domain::Repository& repository) -> Cells {
        return {ProviderLabel(repository.Provider, color), repository.Name};
      },
      color, width);
}

}  // namespace zelk::views
