// What a window of runs says about the pipelines behind them: which are flaky (a commit that
// failed and then passed), which jobs fail most, which jobs are slowest and which pipelines
// got slower over the last day. Worked out locally from runs already fetched; each list is
// ranked by its figure, ties broken by name so the order never depends on the runs' order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "domain/runs.hpp"

namespace zelk::domain {

// How many entries each list keeps.
inline constexpr std::size_t kInsightsListLength = 10;

// A pipeline (repository + pipeline) with commits on which a run failed and a run updated
// later succeeded.
struct FlakyPipeline {
  std::string Repository;
  std::string Pipeline;
  std::int64_t Commits = 0;
  // The pipeline's runs on those commits, whatever their status.
  std::int64_t Runs = 0;
  // When a success last followed a failure: that run's updatedAt as received, and read.
  std::string LastSeen;
  TimePoint LastSeenTime = ZeroTime;

  bool operator==(const FlakyPipeline&) const = default;
};

// A job of a pipeline, by the failed runs in which it failed.
struct FailingJob {
  std::string Repository;
  std::string Pipeline;
  std::string Job;
  std::int64_t FailedRuns = 0;
  // FailedRuns as a fraction (0 to 1) of every run of the pipeline in the window.
  double Share = 0;

  bool operator==(const FailingJob&) const = default;
};

// A job of a pipeline, by its median duration over the runs in which it ran to its end.
struct SlowJob {
  std::string Repository;
  std::string Pipeline;
  std::string Job;
  std::int64_t MedianMs = 0;
  std::int64_t P95Ms = 0;
  std::int64_t Runs = 0;

  bool operator==(const SlowJob&) const = default;
};

// A pipeline whose median duration over the last 24 hours is at least 20 % above its median
// over the six days before.
struct SlowingPipeline {
  std::string Repository;
  std::string Pipeline;
  std::int64_t BaselineMedianMs = 0;
  std::int64_t RecentMedianMs = 0;
  // (recent - baseline) / baseline, in percent.
  double ChangePercent = 0;

  bool operator==(const SlowingPipeline&) const = default;
};

struct Insights {
  std::vector<FlakyPipeline> Flaky;
  std::vector<FailingJob> FailingJobs;
  std::vector<SlowJob> SlowestJobs;
  std::vector<SlowingPipeline> SlowingDown;

  bool operator==(const Insights&) const = default;
};

// The four lists over `runs`, the last 24 hours and the six days before measured back from
// `now`. A run's time is its updatedAt; a run or job whose time does not read takes no part
// in a rule that needs it. Durations count only runs and jobs that ran to their end (success
// or failure): one still going, or cancelled part way, says nothing of how long the work takes.
Insights CalculateInsights(Runs runs, TimePoint now);

// The value at the nearest rank for `percent` (1 to 100) of `values`, which it sorts: the
// smallest value that at least `percent` % of them do not exceed. 0 for no values.
std::int64_t NearestRank(std::vector<std::int64_t>& values, int percent);

}  // namespace zelk::domain
