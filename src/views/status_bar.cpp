/*
 * Lays out the bottom line as countdown and filter on the left, blanks, and the key reminder on
 * the right. The styling is applied to the finished line, after its widths are measured.
 */
#include "views/status_bar.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "style/palette.hpp"
#include "style/width.hpp"

namespace zelk::views {

namespace {

// The status "all" restricts nothing and is left out like an empty one. A pattern "api" with
// status "failed" gives "Filters: repo:api, status:failed".
std::string filterItem(const Filter& filter) {
  std::vector<std::string> criteria;
  if (!filter.RepoPattern.empty()) criteria.push_back("repo:" + filter.RepoPattern);
  if (!filter.Status.empty() && filter.Status != "all") {
    criteria.push_back("status:" + filter.Status);
  }
  if (!filter.Branch.empty()) criteria.push_back("branch:" + filter.Branch);
  if (!filter.Provider.empty()) criteria.push_back("provider:" + filter.Provider);
  return fmt::format("Filters: {}", fmt::join(criteria, ", "));
}

}  // namespace

std::string RenderStatusBar(std::int64_t countdown, const Filter& filter, std::int64_t width,
                            std::string_view keyReminder, bool color) {
  std::vector<std::string> items{fmt::format("⟳ {}s", countdown)};
  if (filter.IsActive()) items.push_back(filterItem(filter));
  std::string left = fmt::format("{}", fmt::join(items, "  │  "));
  // With width 80, a left part of 30 and a reminder of 20, the gap is 30. At width 40 it would be
  // -10; the minimum of 2 also keeps a negative number out of the unsigned cast.
  std::int64_t gap = std::max<std::int64_t>(
      2, width - style::DisplayWidth(left) - style::DisplayWidth(keyReminder));
  return style::Muted.Render(
      left + std::string(static_cast<std::size_t>(gap), ' ') + std::string(keyReminder), color);
}

}  // namespace zelk::views
