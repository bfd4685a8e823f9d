// The pipeline performance report: summary lines, one table row per pipeline and the
// first suggestions.
#pragma once

#include <string>

#include "domain/performance.hpp"
#include "views/table.hpp"

namespace zelk::views {

// Ends with a line break. The pipeline table is fitted to `fit`.
std::string RenderPerformance(const domain::PerformanceMetrics& metrics, bool color,
                              const TableFit& fit = {});

}  // namespace zelk::views
