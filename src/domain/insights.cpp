/*
 * Turns a window of runs into four ranked lists: flaky pipelines, failing jobs, slowest jobs and
 * pipelines that got slower. One pass over the runs fills a record per pipeline with its commits,
 * its jobs and its run durations; the add functions then read those records and append entries,
 * and ranking comes last, once entries from all pipelines are in. The records hold string views
 * into the runs, so they must not outlive them, while the entries handed back own copies of their
 * texts. Medians come from NearestRank, which reorders the vector it is given, so the records are
 * passed to it as mutable.
 */
#include "domain/insights.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "domain/job_time.hpp"
#include "domain/run_status.hpp"

namespace zelk::domain {

namespace {

using namespace std::chrono_literals;

// Two names that together identify something: a pipeline by its repository and name, a job
// by its pipeline's key and its own name.
struct NamePair {
  std::string_view First;
  std::string_view Second;

  bool operator==(const NamePair&) const = default;
};

// Shifted copies of the first hash are mixed into the second, so two equal names do not cancel to
// zero as they would under a plain XOR, and the order of the names matters. A collision costs time
// but not correctness, since the map still compares the names themselves.
struct NamePairHash {
  std::size_t operator()(const NamePair& pair) const {
    const std::size_t first = std::hash<std::string_view>{}(pair.First);
    return first ^ (std::hash<std::string_view>{}(pair.Second) + 0x9e3779b97f4a7c15ULL +
                    (first << 6) + (first >> 2));
  }
};

// What one commit of a pipeline shows: its earliest failure and its latest success.
struct CommitRecord {
  std::int64_t Runs = 0;
  TimePoint FirstFailure = TimePoint::max();
  TimePoint LastSuccess = ZeroTime;
  std::string_view LastSuccessText;

  // Without a failure FirstFailure stays at the maximum, which no success can exceed. A failure at
  // 10:00 and a success at 11:00 make the commit flaky; a success at 09:00 followed by that
  // failure does not, nor does a success at the very same time.
  bool Flaky() const { return LastSuccess > FirstFailure; }
};

struct JobRecord {
  std::string_view Name;
  std::int64_t FailedRuns = 0;
  // The run last counted among FailedRuns, so a name that a run repeats counts it once.
  const PipelineRun* LastFailedRun = nullptr;
  std::vector<std::int64_t> DurationsMs;
};

struct PipelineRecord {
  std::string_view Repository;
  std::string_view Pipeline;
  std::int64_t Runs = 0;
  std::unordered_map<std::string_view, CommitRecord> Commits;
  // Holds positions in Jobs rather than pointers, because Jobs moves its records when it grows.
  std::unordered_map<std::string_view, std::size_t> JobIndex;
  std::vector<JobRecord> Jobs;
  std::vector<std::int64_t> RecentMs;
  std::vector<std::int64_t> BaselineMs;

  // Which record the job at each position of the last run had: a pipeline's runs list their
  // jobs in the same order nearly always, so the name is compared there before it is hashed.
  std::vector<std::size_t> JobAtPosition;

  // Finds or creates the record for a job name. A remembered position is just a guess that the
  // name confirms: if the last run listed build, test and this one starts with test, position 0
  // fails the comparison, the map gives index 1, and position 0 now points there. The reference
  // returned is good until a later call adds a job.
  JobRecord& job(std::size_t position, std::string_view name) {
    if (position < JobAtPosition.size() && Jobs[JobAtPosition[position]].Name == name) {
      return Jobs[JobAtPosition[position]];
    }
    auto [it, added] = JobIndex.try_emplace(name, Jobs.size());
    if (added) Jobs.push_back(JobRecord{.Name = name});
    if (position >= JobAtPosition.size()) JobAtPosition.resize(position + 1);
    JobAtPosition[position] = it->second;
    return Jobs[it->second];
  }
};

bool ranToItsEnd(StatusClass status) {
  return status == StatusClass::Success || status == StatusClass::Failure;
}

// Every run's part in the rules, gathered per pipeline in one pass over the runs.
std::vector<PipelineRecord> gather(Runs runs, TimePoint now) {
  std::vector<PipelineRecord> pipelines;
  std::unordered_map<NamePair, std::size_t, NamePairHash> indexOf;
  const TimePoint dayAgo = now - 24h;
  const TimePoint weekAgo = now - 168h;
  for (const PipelineRun& run : runs) {
    auto [it, added] =
        indexOf.try_emplace(NamePair{run.Repository, run.Pipeline}, pipelines.size());
    if (added) {
      pipelines.push_back(PipelineRecord{.Repository = run.Repository, .Pipeline = run.Pipeline});
    }
    // Taken after the push_back above, which may move the records.
    PipelineRecord& pipeline = pipelines[it->second];
    ++pipeline.Runs;
    const StatusClass status = ClassifyStatus(run.Status);
    const TimePoint updated = run.UpdatedAtTime();

    // Runs without a commit would otherwise share one record, and unrelated failures and successes
    // would look like a flaky commit.
    if (!run.CommitSha.empty()) {
      CommitRecord& commit = pipeline.Commits[run.CommitSha];
      ++commit.Runs;
      if (!IsZero(updated) && status == StatusClass::Failure) {
        commit.FirstFailure = std::min(commit.FirstFailure, updated);
      }
      if (!IsZero(updated) && status == StatusClass::Success && updated > commit.LastSuccess) {
        commit.LastSuccess = updated;
        commit.LastSuccessText = run.UpdatedAt;
      }
    }

    if (ranToItsEnd(status) && run.DurationMs > 0) {
      // A run updated exactly 24 hours ago belongs to the baseline, and one updated exactly 168
      // hours ago to neither part. Durations of zero or less were dropped above, so a baseline
      // median is at least 1 and can be divided by.
      if (updated > dayAgo) {
        pipeline.RecentMs.push_back(run.DurationMs);
      } else if (updated > weekAgo) {
        pipeline.BaselineMs.push_back(run.DurationMs);
      }
    }

    for (std::size_t position = 0; position < run.Jobs.size(); ++position) {
      const Job& job = run.Jobs[position];
      const StatusClass jobStatus = ClassifyStatus(job.Status);
      JobRecord& record = pipeline.job(position, job.Name);
      // A job that failed in a run which did not itself fail is not counted.
      if (status == StatusClass::Failure && jobStatus == StatusClass::Failure &&
          record.LastFailedRun != &run) {
        ++record.FailedRuns;
        record.LastFailedRun = &run;
      }
      // Goes by the job's own status, so a finished job counts even when its run is still going or
      // was cancelled.
      if (ranToItsEnd(jobStatus)) {
        if (const std::optional<std::int64_t> ms = JobDurationMs(job)) {
          record.DurationsMs.push_back(*ms);
        }
      }
    }
  }
  return pipelines;
}

// Sorts by `rank` (the figure first, then the names) and keeps the first entries.
template <class Entry, class Rank>
void rankAndCut(std::vector<Entry>& entries, Rank rank) {
  std::sort(entries.begin(), entries.end(),
            [&](const Entry& a, const Entry& b) { return rank(a) < rank(b); });
  if (entries.size() > kInsightsListLength) entries.resize(kInsightsListLength);
}

// Adds up the pipeline's flaky commits: two of them with 3 and 2 runs give Commits 2 and Runs 5.
// The map's order is unspecified, but sums and the latest time do not depend on it.
void addFlaky(const PipelineRecord& pipeline, std::vector<FlakyPipeline>& out) {
  FlakyPipeline flaky{.Repository = std::string(pipeline.Repository),
                      .Pipeline = std::string(pipeline.Pipeline)};
  for (const auto& [sha, commit] : pipeline.Commits) {
    if (!commit.Flaky()) continue;
    ++flaky.Commits;
    flaky.Runs += commit.Runs;
    if (commit.LastSuccess > flaky.LastSeenTime) {
      flaky.LastSeenTime = commit.LastSuccess;
      flaky.LastSeen = std::string(commit.LastSuccessText);
    }
  }
  if (flaky.Commits > 0) out.push_back(std::move(flaky));
}

void addJobs(PipelineRecord& pipeline, std::vector<FailingJob>& failing,
             std::vector<SlowJob>& slowest) {
  for (JobRecord& job : pipeline.Jobs) {
    // A run adds at most one to FailedRuns, so Share stays within 1: 2 failed runs out of 8 give
    // 0.25.
    if (job.FailedRuns > 0) {
      failing.push_back(FailingJob{
          .Repository = std::string(pipeline.Repository),
          .Pipeline = std::string(pipeline.Pipeline),
          .Job = std::string(job.Name),
          .FailedRuns = job.FailedRuns,
          .Share = static_cast<double>(job.FailedRuns) / static_cast<double>(pipeline.Runs)});
    }
    // Both ranks may be taken from the same vector, since reordering it does not change which
    // value holds a rank.
    if (!job.DurationsMs.empty()) {
      slowest.push_back(SlowJob{.Repository = std::string(pipeline.Repository),
                                .Pipeline = std::string(pipeline.Pipeline),
                                .Job = std::string(job.Name),
                                .MedianMs = NearestRank(job.DurationsMs, 50),
                                .P95Ms = NearestRank(job.DurationsMs, 95),
                                .Runs = static_cast<std::int64_t>(job.DurationsMs.size())});
    }
  }
}

// Too few runs in either part make a median that one odd run can move.
constexpr std::size_t kMinimumRunsPerPart = 3;

// Compares the two medians. With a baseline of 100000 ms, a recent median of 120000 gives 20000 *
// 5 = 100000, which is not below the baseline, so the pipeline is listed; 119999 gives 99995 and
// is not. A faster pipeline gives a negative difference and drops out too.
void addSlowing(PipelineRecord& pipeline, std::vector<SlowingPipeline>& out) {
  if (pipeline.RecentMs.size() < kMinimumRunsPerPart ||
      pipeline.BaselineMs.size() < kMinimumRunsPerPart) {
    return;
  }
  const std::int64_t baseline = NearestRank(pipeline.BaselineMs, 50);
  const std::int64_t recent = NearestRank(pipeline.RecentMs, 50);
  // At least 20 % above, compared in whole numbers so that exactly 20 % counts.
  if ((recent - baseline) * 5 < baseline) return;
  out.push_back(SlowingPipeline{.Repository = std::string(pipeline.Repository),
                                .Pipeline = std::string(pipeline.Pipeline),
                                .BaselineMedianMs = baseline,
                                .RecentMedianMs = recent,
                                .ChangePercent = static_cast<double>(recent - baseline) /
                                                 static_cast<double>(baseline) * 100});
}

}  // namespace

std::int64_t NearestRank(std::vector<std::int64_t>& values, int percent) {
  if (values.empty()) return 0;
  const std::size_t n = values.size();
  // The rank is ceil(percent × n / 100), counted from 1.
  const std::size_t rank =
      std::max<std::size_t>(1, (static_cast<std::size_t>(percent) * n + 99) / 100);
  // For 10 values, 50 percent gives (500 + 99) / 100 = rank 5, the lower of the two middle values,
  // and 95 percent gives rank 10, the largest. A percent above 100 could point past the end.
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(rank - 1);
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

Insights CalculateInsights(Runs runs, TimePoint now) {
  std::vector<PipelineRecord> pipelines = gather(runs, now);
  Insights insights;
  for (PipelineRecord& pipeline : pipelines) {
    addFlaky(pipeline, insights.Flaky);
    addJobs(pipeline, insights.FailingJobs, insights.SlowestJobs);
    addSlowing(pipeline, insights.SlowingDown);
  }
  // Larger figures first: each rank negates its figure.
  rankAndCut(insights.Flaky, [](const FlakyPipeline& e) {
    // Views spare copying the names at each comparison; they point into the entries being
    // compared.
    return std::make_tuple(-e.Commits, std::string_view(e.Repository),
                           std::string_view(e.Pipeline));
  });
  rankAndCut(insights.FailingJobs, [](const FailingJob& e) {
    return std::make_tuple(-e.FailedRuns, std::string_view(e.Repository),
                           std::string_view(e.Pipeline), std::string_view(e.Job));
  });
  rankAndCut(insights.SlowestJobs, [](const SlowJob& e) {
    return std::make_tuple(-e.MedianMs, std::string_view(e.Repository),
                           std::string_view(e.Pipeline), std::string_view(e.Job));
  });
  rankAndCut(insights.SlowingDown, [](const SlowingPipeline& e) {
    return std::make_tuple(-e.ChangePercent, std::string_view(e.Repository),
                           std::string_view(e.Pipeline));
  });
  return insights;
}

}  // namespace zelk::domain
