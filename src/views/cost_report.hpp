// The cost analysis report: totals, then waste categories, the costliest repositories and
// savings opportunities when the service sent any.
#pragma once

#include <string>

#include "domain/costs.hpp"
#include "views/table.hpp"

namespace zelk::views {

// Ends with a line break. The repository table is fitted to `fit`.
std::string RenderCosts(const domain::CostMetrics& metrics, bool color, const TableFit& fit = {});

}  // namespace zelk::views
