/*
 * Computes the cost report of the mock service from a list of runs. One pass over the finished
 * runs, oldest first, adds each run's cost to the summary, one waste category at most, its
 * repository, its pipeline and a time bucket. The totals are then turned into the report's lists,
 * and the savings suggestions are drawn from the same totals. ComputeCosts relies on the runs
 * arriving newest first, and on BucketsOf and BucketIndex agreeing on the bucket layout.
 */
#include "cost_metrics.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "duration_stats.hpp"
#include "run_costs.hpp"

namespace zelk::mock {

namespace {

struct Waste {
  const char* Category;
  const char* Label;
  std::int64_t Runs = 0;
  Millis Duration = 0;
  double Cost = 0;

  void add(const domain::PipelineRun& run, double cost) {
    ++Runs;
    Duration += run.DurationMs;
    Cost += cost;
  }
};

// FailedCost is the part of Waste that comes from failed runs, kept apart because the suggestion
// about failures must not count cancelled or repeated ones.
struct RepoTotals {
  std::string Repository;
  std::int64_t Runs = 0;
  std::int64_t Failed = 0;
  double Compute = 0;
  double Waste = 0;
  double FailedCost = 0;
};

// Durations keeps every value, since a median cannot be built from running sums.
struct PipelineTotals {
  std::string Repository;
  std::string Pipeline;
  double Compute = 0;
  std::vector<Millis> Durations;
};

Millis millisOf(std::string_view timestamp) { return ToMillis(domain::ParseTimestamp(timestamp)); }

// Scales an amount for the period to 30 days: 9 over 90 days becomes 3. The period must not be
// zero.
double perMonth(double amount, std::int64_t periodDays) {
  return Cents(amount / static_cast<double>(periodDays) * 30.0);
}

}  // namespace

// Splits the period into at most 30 equal buckets of whole days, oldest first, the last ending at
// now. 30 days give 30 buckets of one day and 90 give 30 of three. 31 days give 16 of two, which
// cover 32 days, so the first bucket starts a day before the period.
std::vector<Bucket> BucketsOf(std::int64_t periodDays, Millis now) {
  const std::int64_t span = std::max<std::int64_t>(1, (periodDays + 29) / 30);
  const std::int64_t count = (periodDays + span - 1) / span;
  std::vector<Bucket> buckets;
  buckets.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = count; i > 0; --i) {
    const Millis end = now - (i - 1) * span * Day;
    buckets.push_back({.Start = end - span * Day, .End = end});
  }
  return buckets;
}

// Gives -1 for a time outside the buckets. A time on a shared edge belongs to the later bucket;
// the end of the last one would divide to one past the final index, so it is held to the last
// bucket.
std::ptrdiff_t BucketIndex(const std::vector<Bucket>& buckets, Millis at) {
  if (buckets.empty() || at < buckets.front().Start || at > buckets.back().End) return -1;
  const Millis span = buckets.front().End - buckets.front().Start;
  return std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>((at - buckets.front().Start) / span),
                                  static_cast<std::ptrdiff_t>(buckets.size()) - 1);
}

domain::CostMetrics ComputeCosts(const std::vector<domain::PipelineRun>& runs,
                                 std::int64_t periodDays, Millis now, const Organisation& org) {
  domain::CostMetrics costs;
  Waste failed{"failed_runs", "Failed runs"};
  Waste cancelled{"cancelled_runs", "Cancelled runs"};
  Waste repeated{"repeated_runs", "Repeated runs of an unchanged commit"};
  std::unordered_map<std::string, RepoTotals> repos;
  // Ordered, so that ties between pipelines resolve the same way every time.
  std::map<std::string, PipelineTotals> pipelines;
  std::unordered_set<std::string> builtCommits;
  const std::vector<Bucket> buckets = BucketsOf(periodDays, now);
  // One point per bucket, in the same order, so that a bucket's index also finds its point.
  // Buckets without runs stay in the report with zeros.
  for (const Bucket& bucket : buckets) {
    costs.TrendPoints.push_back(
        {.PeriodStart = FormatTimestamp(bucket.Start), .PeriodEnd = FormatTimestamp(bucket.End)});
  }

  // Oldest first, so the first run of a commit is the one that is not a repeat.
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    const domain::PipelineRun& run = *it;
    // Skipped before the commit is recorded, so an unfinished run does not turn a later one into a
    // repeat.
    if (!domain::IsTerminal(run.Status)) continue;
    const double compute = ComputeCostUsd(run);
    costs.Summary.TotalComputeCostUsd += compute;
    costs.Summary.DeveloperWaitTimeCostUsd += DevWaitCostUsd(run);

    double waste = 0;
    // The insert reports whether the key is new. Line breaks separate the parts so that different
    // triples do not join into the same key. Failed and cancelled runs are recorded too.
    const bool firstBuild =
        builtCommits.insert(fmt::format("{}\n{}\n{}", run.Repository, run.Pipeline, run.CommitSha))
            .second;
    // The branches exclude each other, so a failed repeat counts as failed and its cost enters the
    // waste once. The assignment inside the call keeps that cost for the repository and trend
    // totals below.
    if (domain::IsFailure(run.Status)) {
      failed.add(run, waste = compute);
    } else if (run.Status == "cancelled") {
      cancelled.add(run, waste = compute);
    } else if (!firstBuild) {
      repeated.add(run, waste = compute);
    }

    RepoTotals& repo = repos[run.Repository.String()];
    repo.Repository = run.Repository.String();
    ++repo.Runs;
    repo.Compute += compute;
    repo.Waste += waste;
    if (domain::IsFailure(run.Status)) {
      ++repo.Failed;
      repo.FailedCost += compute;
    }
    PipelineTotals& pipeline = pipelines[fmt::format("{}\n{}", run.Repository, run.Pipeline)];
    pipeline.Repository = run.Repository.String();
    pipeline.Pipeline = run.Pipeline.String();
    pipeline.Compute += compute;
    pipeline.Durations.push_back(run.DurationMs);

    // A run outside the buckets is missing from the trend but stays in the summary and in the
    // repository totals.
    if (const std::ptrdiff_t b = BucketIndex(buckets, millisOf(run.UpdatedAt)); b >= 0) {
      domain::CostTrendPoint& point = costs.TrendPoints[static_cast<std::size_t>(b)];
      point.ComputeCostUsd += compute;
      point.WasteCostUsd += waste;
      ++point.RunCount;
    }
  }

  // All three categories are reported in this order, even with no runs. The total adds the raw
  // costs, and Cents is applied to it once, after the loop.
  for (Waste* waste : {&failed, &cancelled, &repeated}) {
    costs.Summary.TotalWasteUsd += waste->Cost;
    costs.WasteBreakdown.push_back({.Category = waste->Category,
                                    .Label = waste->Label,
                                    .RunCount = waste->Runs,
                                    .TotalDurationMs = waste->Duration,
                                    .EstimatedCostUsd = Cents(waste->Cost)});
  }
  costs.Summary.TotalComputeCostUsd = Cents(costs.Summary.TotalComputeCostUsd);
  costs.Summary.DeveloperWaitTimeCostUsd = Cents(costs.Summary.DeveloperWaitTimeCostUsd);
  costs.Summary.TotalWasteUsd = Cents(costs.Summary.TotalWasteUsd);
  for (domain::CostTrendPoint& point : costs.TrendPoints) {
    point.ComputeCostUsd = Cents(point.ComputeCostUsd);
    point.WasteCostUsd = Cents(point.WasteCostUsd);
  }

  std::vector<RepoTotals> byCost;
  byCost.reserve(repos.size());
  for (auto& [name, totals] : repos) byCost.push_back(std::move(totals));
  // The map yields repositories in no fixed order, so equal costs are ordered by name to keep the
  // report repeatable.
  std::sort(byCost.begin(), byCost.end(), [](const RepoTotals& a, const RepoTotals& b) {
    return a.Compute != b.Compute ? a.Compute > b.Compute : a.Repository < b.Repository;
  });
  for (std::size_t i = 0; i < byCost.size() && i < MaxCostRepositories; ++i) {
    const RepoTotals& repo = byCost[i];
    // The percentage has one decimal: waste of 1 in 3 gives 333 after rounding, then 33.3. A
    // repository without cost gets 0 instead of a division by zero.
    costs.RepositoryBreakdown.push_back({
        .Repository = repo.Repository,
        .RunCount = repo.Runs,
        .ComputeCostUsd = Cents(repo.Compute),
        .WasteCostUsd = Cents(repo.Waste),
        .WastePercentage = repo.Compute > 0 ? std::round(repo.Waste / repo.Compute * 1000) / 10 : 0,
    });
  }

  // The savings the service suggests, largest first.
  std::vector<domain::OptimizationOpportunity>& chances = costs.OptimizationOpportunities;
  // Searches all repositories, including those cut from the breakdown. Without any failure the
  // search would still return the first one, hence the check on Failed; on a tie the costlier
  // repository wins, as it comes first in byCost.
  if (const auto worst = std::max_element(
          byCost.begin(), byCost.end(),
          [](const RepoTotals& a, const RepoTotals& b) { return a.FailedCost < b.FailedCost; });
      worst != byCost.end() && worst->Failed > 0) {
    chances.push_back({
        .Title = fmt::format("Fix the most frequent failures in {}", worst->Repository),
        .Description = fmt::format("{} of {} runs failed in the last {} days; each failed run "
                                   "is usually run again in full.",
                                   worst->Failed, worst->Runs, periodDays),
        .PotentialSavingsPerMonthUsd = perMonth(worst->FailedCost, periodDays),
        .Repository = worst->Repository,
    });
  }
  if (repeated.Runs > 0) {
    chances.push_back({
        .Title = "Skip repeated runs of unchanged commits",
        .Description = fmt::format("{} runs built a commit that had already passed the same "
                                   "pipeline; a required-checks cache would skip them.",
                                   repeated.Runs),
        .PotentialSavingsPerMonthUsd = perMonth(repeated.Cost, periodDays),
    });
  }
  const PipelineTotals* slowest = nullptr;
  // Starts below zero so that a pipeline with a median of 0 can still be chosen. Equal medians
  // keep the first pipeline in key order.
  Millis slowestMedian = -1;
  for (const auto& [key, pipeline] : pipelines) {
    const Millis median = StatsOf(pipeline.Durations).Median;
    if (median > slowestMedian) {
      slowest = &pipeline;
      slowestMedian = median;
    }
  }
  if (slowest != nullptr) {
    chances.push_back({
        .Title = fmt::format("Cache dependencies in {} {}", slowest->Repository, slowest->Pipeline),
        .Description = fmt::format("Its median run takes {} minutes; caching installs and build "
                                   "outputs typically saves a fifth of that.",
                                   slowestMedian / Minute),
        .PotentialSavingsPerMonthUsd = perMonth(slowest->Compute * 0.2, periodDays),
        .Repository = slowest->Repository,
        .Pipeline = slowest->Pipeline,
    });
  }
  // Stable, so suggestions with equal savings keep the order they were added in: failures,
  // repeats, caching.
  std::stable_sort(chances.begin(), chances.end(), [](const auto& a, const auto& b) {
    return a.PotentialSavingsPerMonthUsd > b.PotentialSavingsPerMonthUsd;
  });

  for (const domain::Connection& connection : org.Connections) {
    costs.AvailableProviders.push_back(connection.Provider);
    for (const std::string& name : connection.Orgs) costs.AvailableOrganisations.push_back(name);
  }
  return costs;
}

}  // namespace zelk::mock
