/*
 * Derives deployment frequency, lead time, change failure rate and recovery time, each with a
 * rating, from a list of runs. ComputeDORA makes one pass from oldest to newest, keeps the
 * deployments and tracks one open incident per repository, then passes the collected times to
 * StatsOf and rates the medians. The input must be newest first, because the pass runs backwards
 * and pairs each failure with a later success.
 */
#include "dora_metrics.hpp"

#include <cmath>
#include <string>
#include <unordered_map>

#include "duration_stats.hpp"

namespace zelk::mock {

namespace {

Millis between(std::string_view from, std::string_view to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(domain::ParseTimestamp(to) -
                                                               domain::ParseTimestamp(from))
      .count();
}

// The usual DORA bands: on demand, weekly, monthly, less.
std::string frequencyRating(double perDay) {
  if (perDay >= 1.0) return "elite";
  if (perDay >= 1.0 / 7) return "high";
  if (perDay >= 1.0 / 30) return "medium";
  return "low";
}

// For lead time and recovery: under an hour, a day, a week, or longer.
std::string durationRating(Millis ms, bool any) {
  // `any` tells a real median from one without samples, which would otherwise be rated by its
  // number alone.
  if (!any) return "low";
  if (ms < Hour) return "elite";
  if (ms < Day) return "high";
  if (ms < 7 * Day) return "medium";
  return "low";
}

// The limits are inclusive: one failure in 20 deployments is 0.05 and still elite.
std::string failureRateRating(double rate) {
  if (rate <= 0.05) return "elite";
  if (rate <= 0.10) return "high";
  if (rate <= 0.15) return "medium";
  return "low";
}

}  // namespace

bool IsDeployment(const domain::PipelineRun& run) {
  return run.Pipeline == "deploy" && run.Branch == "main" &&
         (run.Status == "success" || run.Status == "failure");
}

// `periodDays` must be above 0, as the frequency is divided by it.
domain::DORAMetrics ComputeDORA(const std::vector<domain::PipelineRun>& runs,
                                std::int64_t periodDays) {
  std::int64_t deployments = 0;
  std::int64_t failed = 0;
  std::int64_t incidents = 0;
  std::vector<Millis> leadTimes;
  std::vector<Millis> recoveries;
  // Per repository, when its open incident began.
  std::unordered_map<std::string, std::string> openSince;

  // Oldest first, so incidents open before they close.
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    const domain::PipelineRun& run = *it;
    if (!IsDeployment(run)) continue;
    ++deployments;
    if (domain::IsFailure(run.Status)) {
      ++failed;
      // try_emplace keeps the first failure's time, so repeated failures extend one incident:
      // failures at 10:00 and 11:00 with a success at 11:30 make one incident and a 90-minute
      // recovery.
      if (openSince.try_emplace(run.Repository.String(), run.UpdatedAt.String()).second)
        ++incidents;
      continue;
    }
    // Only successful deployments give a lead time, from the commit to the end of the run.
    leadTimes.push_back(between(run.CommitTimestamp, run.UpdatedAt));
    if (auto open = openSince.find(run.Repository.String()); open != openSince.end()) {
      recoveries.push_back(between(open->second, run.UpdatedAt));
      openSince.erase(open);
    }
  }

  const double perDay = static_cast<double>(deployments) / static_cast<double>(periodDays);
  const double rate = deployments > 0 ? static_cast<double>(failed) / deployments : 0.0;
  const DurationStats lead = StatsOf(std::move(leadTimes));
  const DurationStats recovery = StatsOf(std::move(recoveries));
  // Ratings use the unrounded values: one deployment in 7 days is reported as 0.14 but still
  // reaches the 1/7 limit for high. Incidents without a recovery rate low, while a period without
  // incidents is not forced to low.
  return {
      .DeploymentFrequency = {.DeploymentsPerDay = std::round(perDay * 100) / 100,
                              .TotalDeployments = deployments,
                              .Rating = frequencyRating(perDay)},
      .LeadTime = {.MedianMs = lead.Median, .Rating = durationRating(lead.Median, lead.Count > 0)},
      .ChangeFailureRate = {.Rate = std::round(rate * 10000) / 10000,
                            .FailedDeployments = failed,
                            .TotalDeployments = deployments,
                            .Rating = failureRateRating(rate)},
      .MTTR = {.MedianMs = recovery.Median,
               .IncidentCount = incidents,
               .Rating = durationRating(recovery.Median, recovery.Count > 0 || incidents == 0)},
      .PeriodDays = periodDays,
  };
}

}  // namespace zelk::mock
