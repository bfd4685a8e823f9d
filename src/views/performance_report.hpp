// The pipeline performance report: summary lines, one table row per pipeline and the
// first suggestions.
#pragma once

#include <string>

#include "domain/performance.hpp"

namespace zelk::views {

// Ends with a line break.
std::string RenderPerformance(const domain::PerformanceMetrics& metrics, bool color);

}  // namespace zelk::views
