#include "dashboard/table_window.hpp"

#include <algorithm>

namespace zelk::dashboard {

TableWindow PlaceTableWindow(std::int64_t total, std::int64_t selected, std::int64_t top,
                             std::int64_t maxRows) {
  if (maxRows < 1 || total <= maxRows)
    return {.First = 0, .Rows = std::max<std::int64_t>(total, 0)};
  // Scrolled, the line counting the runs above takes one of the rows.
  const std::int64_t scrolledRows = std::max<std::int64_t>(maxRows - 1, 1);
  const auto rowsFrom = [&](std::int64_t first) { return first > 0 ? scrolledRows : maxRows; };
  std::int64_t first = std::clamp<std::int64_t>(top, 0, total - scrolledRows);
  if (selected >= 0 && selected < total) {
    if (selected < first) first = selected;
    if (selected >= first + rowsFrom(first)) first = selected - scrolledRows + 1;
  }
  if (first == 1) first = 0;  // a line saying "1 more run above" would hide that run's row
  const std::int64_t rows = rowsFrom(first);
  return {.First = first, .Rows = rows, .Above = first, .Below = total - first - rows};
}

}  // namespace zelk::dashboard
