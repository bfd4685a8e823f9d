// What "zelk watch" shows of the runs of one commit: the compact table it redraws on a
// terminal, the line it writes elsewhere for each change of a run's status, and its summary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "domain/run.hpp"
#include "domain/runs.hpp"

namespace zelk::views {

// Status, provider, repository, pipeline, duration (so far, for a run still going) and, for a
// failed run, the names of its failed jobs: the header, then a row of each run after a leading
// blank, each line ended by a line break. Fitted to `width` (kAnyWidth: no limit); with
// `maxRows` above 0, rows past it are one line "... and N more runs".
std::string RenderWatchTable(domain::Runs runs, TimePoint now, std::int64_t width,
                             std::size_t maxRows, bool color);

// "<time> <provider> <repository> <pipeline> <before> -> <status>", where `before` is "-" for
// a run seen for the first time; no line break.
std::string RenderStatusChange(std::string_view time, const domain::PipelineRun& run,
                               std::string_view before);

// "3 runs: 2 success, 1 failure": how many runs ended in each status, success, failure and
// cancelled first, then any other status in the order the runs came; "0 runs" for none.
std::string RenderWatchSummary(domain::Runs runs);

}  // namespace zelk::views
