// A run's jobs laid out in time: each job's status, name, duration and start within the run,
// and a bar that shows when it ran, scaled to the run's whole span. Printed by
// "zelk run --jobs" and shown under the dashboard's run detail.
#pragma once

#include <cstdint>
#include <string>

#include "domain/run.hpp"

namespace zelk::views {

// The heading and the table, fitted to `width` columns (the bars take what the other columns
// leave); ends with a line break. Empty for a run without jobs.
std::string RenderJobTable(const domain::PipelineRun& run, std::int64_t width, bool color);

}  // namespace zelk::views
