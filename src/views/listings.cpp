/*
 * Turns connections or repositories into listing text. Each public function supplies its own
 * columns and a callback that makes one item's cells, and renderListing puts these together with
 * the table's header. Cells are matched to columns by position alone, so a change to one list
 * needs the same change in the other.
 */
#include "views/listings.hpp"

#include <fmt/format.h>

#include <string_view>

#include "style/palette.hpp"
#include "views/labels.hpp"
#include "views/table.hpp"

namespace zelk::views {

namespace {

// The separator goes before each part but the first: no parts give an empty string, and "a" and
// "b" with ", " give "a, b".
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

template <class Item, class CellsOf>
std::string renderListing(const std::vector<Item>& items, std::string_view emptyText,
                          const Table& table, CellsOf cellsOf, bool color) {
  // Checked before the header is built, so an empty list shows no column titles.
  if (items.empty()) return style::Dim.Render(emptyText, color) + "\n";
  std::string text = table.Header(color) + "\n";
  for (const Item& item : items) text += table.Row(cellsOf(item)) + "\n";
  return text;
}

}  // namespace

std::string RenderConnections(const std::vector<domain::Connection>& connections, bool color) {
  // Built on the first call and kept for later ones; colour is not part of it and comes with each
  // call.
  static const Table table{.columns = {{.title = "Src", .width = 4},
                                       {.title = "Account", .width = 20, .truncate = true},
                                       {.title = "Orgs", .width = 30, .truncate = true},
                                       {.title = "Repos", .width = 10}},
                           .rowIndent = " "};
  return renderListing(
      connections, "No connections found", table,
      [color](const domain::Connection& connection) -> Cells {
        // The organisations are joined whole and left to the table to cut at 30; for repositories
        // just the number selected is shown.
        return {ProviderLabel(connection.Provider, color), connection.ProviderAccountID,
                joined(connection.Orgs, ", "), fmt::format("{}", connection.SelectedRepos.size())};
      },
      color);
}

std::string RenderRepositories(const std::vector<domain::Repository>& repositories, bool color) {
  static const Table table{.columns = {{.title = "Src", .width = 4},
                                       {.title = "Repository", .width = 50, .truncate = true}},
                           .rowIndent = " "};
  return renderListing(
      repositories, "No repositories found", table,
      [color](const domain::Repository& repository) -> Cells {
        return {ProviderLabel(repository.Provider, color), repository.Name};
      },
      color);
}

}  // namespace zelk::views
