// The one-shot listings of connected providers and repositories: a table of one row per item,
// in the order received, or a dim line when there are none.
#pragma once

#include <string>
#include <vector>

#include "domain/inventory.hpp"
#include "views/table.hpp"

namespace zelk::views {

// Src, Account, Orgs and Repos; "No connections found" when empty. Ends with a line break.
// The table is fitted to `width` columns.
std::string RenderConnections(const std::vector<domain::Connection>& connections, bool color,
                              std::int64_t width = kAnyWidth);

// Src and Repository; "No repositories found" when empty. Ends with a line break.
std::string RenderRepositories(const std::vector<domain::Repository>& repositories, bool color,
                               std::int64_t width = kAnyWidth);

}  // namespace zelk::views
