// The run renderers: the runs table, the one-line summary of counts and success rate, and
// the detail page of one run. The header line and row text are exported so that the
// dashboard's selectable table is built from the same pieces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "domain/run.hpp"

namespace zelk::views {

// The column titles, bold, underlined, in colour 12; no line break.
std::string RunsTableHeader();
// One row, leading blank included, no line break and no background.
std::string RunsTableRow(const domain::PipelineRun& run, TimePoint now);
// "... and N more runs": the line under a table that shows only part of its runs.
std::string MoreRunsLine(std::size_t hiddenRuns);

// The header and the first `limit` rows (every run when limit < 1), then the line of runs
// not shown; "No pipeline runs found" for an empty list. No final line break.
std::string RenderRunsTable(const std::vector<domain::PipelineRun>& runs, std::int64_t limit);
std::string RenderRunsTable(const std::vector<domain::PipelineRun>& runs, std::int64_t limit,
                            TimePoint now);

// "Total: 3  │  Running: 1  │  Succeeded: 1  │  Failed: 1  │  Success rate: 50%".
std::string RenderSummary(const std::vector<domain::PipelineRun>& runs);

// Title, nine labelled fields and the jobs; ends with a line break.
std::string RenderRunDetail(const domain::PipelineRun& run);
std::string RenderRunDetail(const domain::PipelineRun& run, TimePoint now);

}  // namespace zelk::views
