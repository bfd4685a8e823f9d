/*
 * Turns a list of runs into the performance report. ComputePerformance walks the runs once, from
 * oldest to newest, gathering durations, failures and costs per pipeline; summarise then reduces
 * each pipeline's samples to figures, a rating and a trend, from which suggestionsFor and
 * checksFor derive advice and check results. The results feed the summary counts and are moved
 * into groups by connection. Rating, trend and severity are plain words that one helper writes and
 * others compare as text, so a changed word must change in every place that reads it.
 */
#include "performance_metrics.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "cost_metrics.hpp"
#include "draw.hpp"
#include "duration_stats.hpp"
#include "run_costs.hpp"

namespace zelk::mock {

namespace {

struct JobSamples {
  std::string Name;
  std::vector<Millis> Durations;
  std::int64_t Failures = 0;
};

// Everything gathered about one pipeline before it is summed up.
struct PipelineSamples {
  const domain::PipelineRun* Sample = nullptr;  // any of its runs, for names
  std::vector<Millis> Durations;                // oldest first
  std::int64_t Failures = 0;
  Millis Attended = 0;
  double Compute = 0;
  double DevWait = 0;
  std::vector<JobSamples> Jobs;  // in the order they first appeared

  // Searches linearly and adds an unknown job at the end, which keeps the first-seen order. The
  // reference holds only until the next call, since adding a job may move the vector's elements.
  JobSamples& job(std::string_view name) {
    for (JobSamples& samples : Jobs) {
      if (samples.Name == name) return samples;
    }
    return Jobs.emplace_back(JobSamples{.Name = std::string(name)});
  }
};

double oneDecimal(double value) { return std::round(value * 10) / 10; }

// Records carry a job's times as texts and no duration, so both are parsed here. The caller passes
// only jobs that succeeded or failed, because a job still pending may have an empty time.
Millis jobDuration(const domain::Job& job) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             domain::ParseTimestamp(job.UpdatedAt) - domain::ParseTimestamp(job.StartedAt))
      .count();
}

// Median of the newer half of the runs against the older half, in percent.
double trendChange(const std::vector<Millis>& oldestFirst) {
  // With an odd count the middle run belongs to neither half: 5 runs give half = 2, comparing runs
  // 0-1 with runs 3-4. A single run leaves nothing to compare and reports no change.
  const std::size_t half = oldestFirst.size() / 2;
  if (half == 0) return 0;
  const Millis older = StatsOf({oldestFirst.begin(), oldestFirst.begin() + half}).Median;
  const Millis newer = StatsOf({oldestFirst.end() - half, oldestFirst.end()}).Median;
  // Medians of 200000 ms and then 230000 ms give 15.0, so positive means slower. An older median
  // of zero would divide by zero and reports 0 instead.
  return older > 0 ? oneDecimal(100.0 * (newer - older) / older) : 0;
}

// Both limits are inclusive and apply to the already rounded change: 9.96% arrives as 10.0 and
// counts as degrading.
const char* trendOf(double changePercent) {
  if (changePercent >= 10) return "degrading";
  if (changePercent <= -10) return "improving";
  return "stable";
}

// Lower ranks sort first; any word other than "high" or "medium" ranks last, together with "low".
int severityRank(const std::string& severity) {
  if (severity == "high") return 0;
  if (severity == "medium") return 1;
  return 2;
}

// Reads the rating, trend and jobs of `pipeline`, so these must be filled in first. The caching
// and parallelism advice require different ratings, so a pipeline gets at most three suggestions.
std::vector<domain::Suggestion> suggestionsFor(const domain::PipelinePerformance& pipeline,
                                               double failureRate, const std::string& key) {
  std::vector<domain::Suggestion> out;
  // Yields the first of equally heavy jobs, and end() when no job was sampled, which is why both
  // uses below test for end() before dereferencing.
  const auto heaviest = std::max_element(
      pipeline.Jobs.begin(), pipeline.Jobs.end(), [](const auto& a, const auto& b) {
        return a.ShareOfPipelineDuration < b.ShareOfPipelineDuration;
      });
  const double medianMinutes = oneDecimal(static_cast<double>(pipeline.MedianMs) / Minute);
  const std::string_view rating = pipeline.Rating;
  if ((rating == "slow" || rating == "critical") && heaviest != pipeline.Jobs.end()) {
    out.push_back({
        .Category = "caching",
        .Severity = rating == "critical" ? "high" : "medium",
        .Title = fmt::format("Cache dependencies in {}", pipeline.Pipeline),
        .Description = fmt::format(
            "The {} job takes {:.0f}% of a median {:.1f}-minute run; caching its inputs "
            "would shorten every run.",
            heaviest->Name, heaviest->ShareOfPipelineDuration * 100, medianMinutes),
        .PipelineKey = key,
        .JobName = heaviest->Name,
        .MetricValue = medianMinutes,
    });
  }
  // The change is at least 10 here, as trendOf demands that for "degrading": 18.0 gives medium
  // severity, 25.0 gives high.
  if (pipeline.Trend == "degrading") {
    out.push_back({
        .Category = "trend",
        .Severity = pipeline.TrendChangePercent >= 25 ? "high" : "medium",
        .Title = fmt::format("{} in {} is getting slower", pipeline.Pipeline, pipeline.Repository),
        .Description = fmt::format("Its median run took {:.1f}% longer in the newer half of "
                                   "the period.",
                                   pipeline.TrendChangePercent),
        .PipelineKey = key,
        .MetricValue = pipeline.TrendChangePercent,
    });
  }
  // The rate is a fraction, while the text and the metric are percentages: 3 failures in 20 runs
  // give 0.15, which just qualifies and is reported as 15.
  if (failureRate >= 0.15) {
    out.push_back({
        .Category = "reliability",
        .Severity = "medium",
        .Title = fmt::format("Stabilise {} in {}", pipeline.Pipeline, pipeline.Repository),
        .Description = fmt::format("{:.0f}% of its runs failed; each failure costs a full "
                                   "re-run.",
                                   failureRate * 100),
        .PipelineKey = key,
        .MetricValue = oneDecimal(failureRate * 100),
    });
  }
  if ((rating == "fast" || rating == "acceptable") && heaviest != pipeline.Jobs.end() &&
      heaviest->ShareOfPipelineDuration >= 0.5) {
    out.push_back({
        .Category = "parallelism",
        .Severity = "low",
        .Title = fmt::format("Split the {} job", heaviest->Name),
        .Description = fmt::format("It takes {:.0f}% of the pipeline's time; running its parts "
                                   "in parallel would shorten runs.",
                                   heaviest->ShareOfPipelineDuration * 100),
        .PipelineKey = key,
        .JobName = heaviest->Name,
        .MetricValue = oneDecimal(heaviest->ShareOfPipelineDuration * 100),
    });
  }
  return out;
}

// Results follow from the key's hash and the speed rating alone, not from any real pipeline
// configuration. Each check is added as "pass" and then downgraded through checks.back(), so its
// condition must come before the next push_back.
std::vector<domain::ConfigCheck> checksFor(const domain::PipelinePerformance& pipeline,
                                           const std::string& key) {
  const std::uint64_t hash = HashText(key);
  const bool slow = pipeline.Rating == "slow" || pipeline.Rating == "critical";
  std::vector<domain::ConfigCheck> checks;
  checks.push_back({.Check = "timeout", .Label = "Job timeout set", .Status = "pass"});
  if (hash % 3 == 0) {
    checks.back().Status = "warn";
    checks.back().Detail = "No timeout: a hung job runs until the runner's six-hour limit";
  }
  checks.push_back({.Check = "cache", .Label = "Dependency cache", .Status = "pass"});
  if (slow) {
    checks.back().Status = "fail";
    checks.back().Detail = "No cache step before the install job";
  }
  checks.push_back({.Check = "concurrency", .Label = "Cancels superseded runs", .Status = "pass"});
  // Tests bit 8 of the hash, apart from the remainder used for the timeout: a hash of 768 divides
  // by 3 and warns there, but 768 >> 8 is 3, which is odd, so this check passes.
  if ((hash >> 8) % 2 == 0) {
    checks.back().Status = "warn";
    checks.back().Detail = "Pushes to a branch leave its older runs running";
  }
  return checks;
}

// Needs a non-null Sample and durations ordered oldest first, as trendChange splits them by
// position. ConnectionID is left for the caller to set.
domain::PipelinePerformance summarise(const PipelineSamples& samples, const std::string& key) {
  const DurationStats stats = StatsOf(samples.Durations);
  domain::PipelinePerformance pipeline{
      .Repository = samples.Sample->Repository.String(),
      .Pipeline = samples.Sample->Pipeline.String(),
      .Branch = "main",
      .RunCount = stats.Count,
      .MedianMs = stats.Median,
      .AvgMs = stats.Average,
      .P95Ms = stats.P95,
      .MinMs = stats.Min,
      .MaxMs = stats.Max,
      .TotalDurationMs = stats.Total,
      .AttendedDurationMs = samples.Attended,
      .ComputeCostUsd = Cents(samples.Compute),
      .DevWaitCostUsd = Cents(samples.DevWait),
      .TrendChangePercent = trendChange(samples.Durations),
      .Rating = SpeedRating(stats.Median),
  };
  pipeline.Trend = trendOf(pipeline.TrendChangePercent);
  // A job's figures cover only the runs in which it succeeded or failed, but its share is taken of
  // the pipeline's total over all counted runs. Job time of 200000 ms in 600000 ms gives 0.333.
  // Jobs that overlap in time can have shares adding up to more than 1.
  for (const JobSamples& job : samples.Jobs) {
    const DurationStats jobStats = StatsOf(job.Durations);
    pipeline.Jobs.push_back({
        .Name = job.Name,
        .RunCount = jobStats.Count,
        .MedianMs = jobStats.Median,
        .AvgMs = jobStats.Average,
        .P95Ms = jobStats.P95,
        .MinMs = jobStats.Min,
        .MaxMs = jobStats.Max,
        .ShareOfPipelineDuration =
            stats.Total > 0 ? std::round(1000.0 * jobStats.Total / stats.Total) / 1000 : 0,
    });
  }
  const double failureRate =
      stats.Count > 0 ? static_cast<double>(samples.Failures) / stats.Count : 0;
  // Must follow the trend and the job loop above, whose results it reads.
  pipeline.Suggestions = suggestionsFor(pipeline, failureRate, key);
  pipeline.ConfigChecks = checksFor(pipeline, key);
  return pipeline;
}

}  // namespace

// Each limit belongs to the slower rating: exactly 5 minutes (300000 ms) is "acceptable", and
// exactly 20 minutes is "critical".
const char* SpeedRating(Millis medianMs) {
  if (medianMs < 5 * Minute) return "fast";
  if (medianMs < 10 * Minute) return "acceptable";
  if (medianMs < 20 * Minute) return "slow";
  return "critical";
}

domain::PerformanceMetrics ComputePerformance(const std::vector<domain::PipelineRun>& runs,
                                              const MetricsQuery& query, Millis now,
                                              const Organisation& org) {
  domain::PerformanceMetrics metrics;
  // Keyed "repository:pipeline"; ordered so the output is the same every time.
  std::map<std::string, PipelineSamples> pipelines;
  const std::vector<Bucket> buckets = BucketsOf(query.PeriodDays, now);
  std::vector<std::vector<Millis>> bucketDurations(buckets.size());
  std::vector<Millis> allDurations;

  // Walking the newest-first list backwards puts every duration vector in oldest-first order;
  // walked forwards, trendChange would report improvements as slowdowns.
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    const domain::PipelineRun& run = *it;
    // Cancelled runs say nothing about how long a pipeline takes.
    if (run.Status != "success" && !domain::IsFailure(run.Status)) continue;
    // An entry is created only once a run has passed the status test, so every pipeline in the map
    // has a sample run and at least one duration.
    PipelineSamples& samples = pipelines[fmt::format("{}:{}", run.Repository, run.Pipeline)];
    // Overwritten on each pass, so it ends at the newest counted run. It points into `runs`, which
    // must stay unchanged while the samples are in use.
    samples.Sample = &run;
    samples.Durations.push_back(run.DurationMs);
    samples.Failures += domain::IsFailure(run.Status) ? 1 : 0;
    samples.Attended += IsAttended(run) ? run.DurationMs : 0;
    samples.Compute += ComputeCostUsd(run);
    samples.DevWait += DevWaitCostUsd(run);
    for (const domain::Job& job : run.Jobs) {
      // A counted run can still contain jobs that were cancelled or never ran; their times would
      // distort the job's figures.
      if (job.Status != "success" && !domain::IsFailure(job.Status)) continue;
      JobSamples& jobSamples = samples.job(job.Name);
      jobSamples.Durations.push_back(jobDuration(job));
      jobSamples.Failures += domain::IsFailure(job.Status) ? 1 : 0;
    }
    allDurations.push_back(run.DurationMs);
    // A run is placed by its last update. One outside every bucket is missing from the trend
    // points but still counts in all other figures.
    if (const std::ptrdiff_t b =
            BucketIndex(buckets, ToMillis(domain::ParseTimestamp(run.UpdatedAt)));
        b >= 0) {
      bucketDurations[static_cast<std::size_t>(b)].push_back(run.DurationMs);
    }
  }

  std::map<std::string, std::vector<domain::PipelinePerformance>> byConnection;
  std::vector<domain::Suggestion> allSuggestions;
  domain::PerformanceSummary& summary = metrics.Summary;
  for (const auto& [key, samples] : pipelines) {
    const RepoProfile* repo = org.FindRepo(samples.Sample->Repository);
    domain::PipelinePerformance pipeline = summarise(samples, key);
    pipeline.ConnectionID = repo != nullptr ? repo->ConnectionID : "";
    const std::string_view rating = pipeline.Rating;
    summary.Fast += rating == "fast";
    summary.Acceptable += rating == "acceptable";
    summary.Slow += rating == "slow";
    summary.Critical += rating == "critical";
    summary.DegradingCount += pipeline.Trend == "degrading";
    summary.ImprovingCount += pipeline.Trend == "improving";
    // Adds amounts already rounded to cents, so the total matches the pipelines' own figures; the
    // later Cents call removes the floating-point residue of the additions.
    summary.TotalComputeCostUsd += pipeline.ComputeCostUsd;
    summary.TotalDevWaitCostUsd += pipeline.DevWaitCostUsd;
    // Copied, since the pipeline keeps its own list, and done before the pipeline is moved away
    // below.
    allSuggestions.insert(allSuggestions.end(), pipeline.Suggestions.begin(),
                          pipeline.Suggestions.end());
    // std::move is only a cast, so ConnectionID is still intact when it is read as the key; the
    // move itself happens inside push_back.
    byConnection[pipeline.ConnectionID].push_back(std::move(pipeline));
  }
  // Taken over the individual runs, not over the pipelines' medians, so pipelines that run often
  // weigh more.
  const DurationStats overall = StatsOf(std::move(allDurations));
  summary.Total = static_cast<std::int64_t>(pipelines.size());
  summary.OverallMedianMs = overall.Median;
  summary.OverallP95Ms = overall.P95;
  // Counted before the list is cut down, so it can exceed the number of top suggestions returned.
  summary.SuggestionCount = static_cast<std::int64_t>(allSuggestions.size());
  summary.TotalComputeCostUsd = Cents(summary.TotalComputeCostUsd);
  summary.TotalDevWaitCostUsd = Cents(summary.TotalDevWaitCostUsd);

  // Connections in the organisation's order, each with its slowest pipelines first; a
  // connection the filters leave without runs is still listed.
  for (const domain::Connection& connection : org.Connections) {
    // An empty provider list means no filter. A connection whose provider is filtered out is
    // dropped entirely.
    if (!query.Providers.empty() && std::find(query.Providers.begin(), query.Providers.end(),
                                              connection.Provider) == query.Providers.end()) {
      continue;
    }
    domain::PerformanceConnection entry{.ConnectionID = connection.ID,
                                        .Provider = connection.Provider,
                                        .ProviderAccountID = connection.ProviderAccountID};
    if (auto found = byConnection.find(connection.ID); found != byConnection.end()) {
      entry.Pipelines = std::move(found->second);
      // Equal medians keep the order of the map, which is by repository and pipeline.
      std::stable_sort(entry.Pipelines.begin(), entry.Pipelines.end(),
                       [](const auto& a, const auto& b) { return a.MedianMs > b.MedianMs; });
    }
    metrics.Connections.push_back(std::move(entry));
  }

  for (std::size_t b = 0; b < buckets.size(); ++b) {
    const DurationStats stats = StatsOf(std::move(bucketDurations[b]));
    metrics.TrendPoints.push_back({.PeriodStart = FormatTimestamp(buckets[b].Start),
                                   .PeriodEnd = FormatTimestamp(buckets[b].End),
                                   .MedianMs = stats.Median,
                                   .P95Ms = stats.P95,
                                   .RunCount = stats.Count});
  }

  // Severity outweighs the metric: a high suggestion at 12 precedes a medium one at 40. Ties keep
  // pipeline order, so the cut below always picks the same suggestions.
  std::stable_sort(allSuggestions.begin(), allSuggestions.end(), [](const auto& a, const auto& b) {
    const int ra = severityRank(a.Severity);
    const int rb = severityRank(b.Severity);
    return ra != rb ? ra < rb : a.MetricValue > b.MetricValue;
  });
  if (allSuggestions.size() > MaxTopSuggestions) allSuggestions.resize(MaxTopSuggestions);
  metrics.TopSuggestions = std::move(allSuggestions);
  return metrics;
}

}  // namespace zelk::mock
