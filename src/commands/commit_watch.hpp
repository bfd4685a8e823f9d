// "zelk watch": every run of one commit, on every provider, followed until each has ended.
// The run list is fetched every interval; runs that match join the watch as they appear, and
// the watch is over once every one of them has ended and a poll brought no new one.
#pragma once

#include <chrono>
#include <ostream>
#include <vector>

#include "api/client.hpp"
#include "commands/commit_watch_view.hpp"
#include "core/error.hpp"
#include "domain/run.hpp"
#include "domain/run_filter.hpp"

namespace zelk::commands {

struct CommitWatchSettings {
  // The commit, and whatever narrows it further (branch, repository, provider).
  domain::Filter Selection;
  std::chrono::milliseconds Interval{5000};
  std::chrono::milliseconds Timeout{3600 * 1000};
  // End as soon as one run failed or was cancelled.
  bool FailFast = false;
  CommitWatchLook Look;
};

struct CommitWatchResult {
  // In the order they appeared, each as last fetched.
  std::vector<domain::PipelineRun> Runs;
  // The time-out passed before the watch was over.
  bool TimedOut = false;
};

// Fails only when the service refuses the key or does not know the list (which will not
// change by waiting), on ctrl+c (an Interrupted error) or when waiting itself fails; any other
// failed poll is shown and watching goes on, after at least the pause a rate limit asked for.
Result<CommitWatchResult> WatchCommit(const api::Client& client,
                                      const CommitWatchSettings& settings, std::ostream& progress,
                                      std::ostream& err);

}  // namespace zelk::commands
