// The cost analysis report: totals, then waste categories, the costliest repositories and
// savings opportunities when the service sent any.
#pragma once

#include <string>

#include "domain/costs.hpp"

namespace zelk::views {

// Ends with a line break.
std::string RenderCosts(const domain::CostMetrics& metrics, bool color);

}  // namespace zelk::views
