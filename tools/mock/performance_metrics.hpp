// The performance analysis computed from the runs a request covers: per pipeline (a
// pipeline of a repository) its timings, speed rating, trend between the older and newer
// half of its runs, costs, per-job timings, suggestions and configuration checks, grouped
// by the connection of its provider; with a summary, per-period points and the top
// suggestions.
#pragma once

#include <cstdint>
#include <vector>

#include "domain/performance.hpp"
#include "domain/run.hpp"
#include "metrics_query.hpp"
#include "organisation.hpp"

namespace zelk::mock {

inline constexpr std::size_t MaxTopSuggestions = 5;

// The speed rating of a pipeline by its median run: under 5, 10 or 20 minutes, or longer.
const char* SpeedRating(Millis medianMs);

// `runs` newest first and already filtered by `query`; `now` ends the period.
domain::PerformanceMetrics ComputePerformance(const std::vector<domain::PipelineRun>& runs,
                                              const MetricsQuery& query, Millis now,
                                              const Organisation& org);

}  // namespace zelk::mock
