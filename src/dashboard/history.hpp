// The run history: every run seen by any successful fetch in the last seven days, so the
// trends and failure screens work on the union of all fetches, not on the latest list only.
#pragma once

#include <vector>

#include "core/clock.hpp"
#include "domain/run.hpp"

namespace zelk::dashboard {

// The fetched runs first, all of them and in their order, then the runs of `history` that
// are not older than seven days before `now` and whose key the result does not hold yet, in
// their previous order. Neither input changes.
std::vector<domain::PipelineRun> appendHistory(const std::vector<domain::PipelineRun>& history,
                                               const std::vector<domain::PipelineRun>& fetched,
                                               TimePoint now);
std::vector<domain::PipelineRun> appendHistory(const std::vector<domain::PipelineRun>& history,
                                               const std::vector<domain::PipelineRun>& fetched);

}  // namespace zelk::dashboard
