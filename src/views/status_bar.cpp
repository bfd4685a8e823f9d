/*
 * Builds a one-line bar with a countdown and any active filter on the left and key hints pushed to
 * the right edge. When the width is too small for both, hints are dropped from the front, and a
 * line that is still too long is cut.
 */
#include "views/status_bar.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "style/palette.hpp"
#include "style/width.hpp"

namespace zelk::views {

namespace {

constexpr std::int64_t kMinimumGap = 2;

std::string filterItem(const domain::Filter& filter) {
  std::vector<std::string> criteria;
  if (!filter.RepoPattern.empty()) criteria.push_back("repo:" + filter.RepoPattern);
  // RequiredStatus decides whether a status is listed; the text shown is Status as it stands.
  if (!filter.RequiredStatus().empty()) criteria.push_back("status:" + filter.Status);
  if (!filter.Branch.empty()) criteria.push_back("branch:" + filter.Branch);
  if (!filter.Provider.empty()) criteria.push_back("provider:" + filter.Provider);
  if (!filter.Commit.empty()) criteria.push_back("commit:" + filter.Commit);
  return fmt::format("Filters: {}", fmt::join(criteria, ", "));
}

}  // namespace

std::string RenderStatusBar(std::int64_t countdown, const domain::Filter& filter,
                            std::int64_t width, const std::vector<std::string>& keyHints,
                            bool color) {
  std::vector<std::string> items{fmt::format("⟳ {}s", countdown)};
  if (filter.IsActive()) items.push_back(filterItem(filter));
  const std::string left = fmt::format("{}", fmt::join(items, "  │  "));
  // Measured in display columns, not bytes: "⟳" and "│" take three bytes each in UTF-8.
  const std::int64_t leftWidth = style::DisplayWidth(left);
  auto first = keyHints.begin();
  std::string reminder = fmt::format("{}", fmt::join(first, keyHints.end(), "  "));
  // With 5 columns on the left, a width of 20 and hints of 8, 6 and 4, the joined hints need 5 + 2
  // + 22 = 29, so the first is dropped; 5 + 2 + 12 = 19 then fits and the gap grows to 3. The last
  // hint is kept even when it is too wide, and a width of 0 or less drops none.
  while (width > 0 && first + 1 < keyHints.end() &&
         leftWidth + kMinimumGap + style::DisplayWidth(reminder) > width) {
    ++first;
    reminder = fmt::format("{}", fmt::join(first, keyHints.end(), "  "));
  }
  const std::int64_t gap =
      std::max<std::int64_t>(kMinimumGap, width - leftWidth - style::DisplayWidth(reminder));
  // The line is cut before Muted is applied, so the cut can't fall inside the colour codes that
  // Muted adds.
  return style::Muted.Render(
      style::FitLine(left + std::string(static_cast<std::size_t>(gap), ' ') + reminder, width),
      color);
}

}  // namespace zelk::views
