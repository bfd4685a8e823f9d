// The fixed-width tables of the one-shot listings (connections, repositories): a header line
// rendered bold, underlined, in colour 12, and rows padded by visible length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk::commands {

// (width, text) pairs: one per column.
using TableCells = std::vector<std::pair<std::int64_t, std::string>>;

// Each (width, title) pair padded to the width, joined by one blank; no line break.
std::string RenderTableHeader(const TableCells& cells);

// Each (width, text) pair padded by visible length, so styled cells line up like plain ones;
// a leading blank, cells joined by one blank, and a line break.
std::string RenderTableRow(const TableCells& cells);

// A whole listing: `emptyText` in the dim style when there are no items; otherwise the header,
// then one row per item, in the order received. Ends with a line break.
std::string RenderListingEmpty(std::string_view emptyText);

template <class Item, class RowOf>
std::string RenderListing(const std::vector<Item>& items, std::string_view emptyText,
                          const TableCells& header, RowOf rowOf) {
  if (items.empty()) return RenderListingEmpty(emptyText);
  std::string text = RenderTableHeader(header) + "\n";
  for (const Item& item : items) text += RenderTableRow(rowOf(item));
  return text;
}

}  // namespace zelk::commands
