#include "views/trends.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "style/palette.hpp"
#include "style/width.hpp"
#include "views/format.hpp"
#include "views/report_section.hpp"

namespace zelk::views {

namespace {

using namespace std::chrono_literals;
using RunRefs = std::span<const domain::PipelineRun* const>;

// A run with its update time, read from the text once per calculation.
struct TimedRun {
  const domain::PipelineRun* run;
  TimePoint updated;
};
using TimedRuns = std::vector<TimedRun>;

// The runs updated strictly after `since`, in their order, each with its update time. This
// is the one place that reads the times; the nested windows are then cut from the widest
// one by comparing those times, never by reading a run's text again.
TimedRuns filterRunsSince(RunRefs runs, TimePoint since) {
  TimedRuns kept;
  kept.reserve(runs.size());
  for (const domain::PipelineRun* run : runs) {
    const TimePoint updated = run->UpdatedAtTime();
    if (updated > since) kept.push_back(TimedRun{run, updated});
  }
  return kept;
}

TimedRuns filterRunsSince(const TimedRuns& runs, TimePoint since) {
  TimedRuns kept;
  for (const TimedRun& timed : runs) {
    if (timed.updated > since) kept.push_back(timed);
  }
  return kept;
}

// Percent of finished runs that succeeded; runs still in progress count for nothing.
double successRate(const TimedRuns& runs) {
  std::int64_t finished = 0;
  std::int64_t succeeded = 0;
  for (const TimedRun& timed : runs) {
    if (!domain::IsTerminal(timed.run->Status)) continue;
    ++finished;
    if (timed.run->Status == "success") ++succeeded;
  }
  if (finished == 0) return 0;
  return static_cast<double>(succeeded) / static_cast<double>(finished) * 100;
}

// Mean duration of successful runs that have one; runs of zero length are left out.
Duration averageDuration(const TimedRuns& runs) {
  Duration total{0};
  std::int64_t counted = 0;
  for (const TimedRun& timed : runs) {
    const domain::PipelineRun& run = *timed.run;
    if (run.Status != "success" || run.Duration() <= Duration::zero()) continue;
    total += run.Duration();
    ++counted;
  }
  return counted == 0 ? Duration{0} : total / counted;
}

std::vector<RepoStats> repoSuccessRates(const TimedRuns& runs) {
  std::vector<RepoStats> repos;
  std::unordered_map<std::string_view, std::size_t> entryOf;
  for (const TimedRun& timed : runs) {
    const domain::PipelineRun& run = *timed.run;
    if (!domain::IsTerminal(run.Status)) continue;
    auto [it, added] = entryOf.try_emplace(run.Repository, repos.size());
    if (added) repos.push_back(RepoStats{.Repository = run.Repository});
    RepoStats& stats = repos[it->second];
    ++stats.Total;
    if (run.Status == "success") ++stats.Successful;
    if (run.Status == "failure") ++stats.Failed;
  }
  for (RepoStats& stats : repos) {
    stats.SuccessRate =
        static_cast<double>(stats.Successful) / static_cast<double>(stats.Total) * 100;
  }
  std::sort(repos.begin(), repos.end(),
            [](const RepoStats& a, const RepoStats& b) { return a.Repository < b.Repository; });
  return repos;
}

// An arrow for how far `current` moved from `baseline`; within two points is stable.
std::string trendIndicator(double current, double baseline) {
  double change = current - baseline;
  if (change > 2.0) return style::StatusSuccess.Render(fmt::format("↑ +{:.1f}%", change));
  if (change < -2.0) return style::StatusFailure.Render(fmt::format("↓ {:.1f}%", change));
  return style::Muted.Render("→ stable");
}

}  // namespace

TrendSummary CalculateTrends(const std::vector<domain::PipelineRun>& runs) {
  return CalculateTrends(runs, Now());
}

TrendSummary CalculateTrends(const std::vector<domain::PipelineRun>& runs, TimePoint now) {
  std::vector<const domain::PipelineRun*> refs;
  refs.reserve(runs.size());
  for (const domain::PipelineRun& run : runs) refs.push_back(&run);
  return CalculateTrends(refs, now);
}

TrendSummary CalculateTrends(RunRefs runs, TimePoint now) {
  // The windows nest, so each is cut from the next larger one.
  TimedRuns week = filterRunsSince(runs, now - 168h);
  TimedRuns day = filterRunsSince(week, now - 24h);
  TimedRuns hour = filterRunsSince(day, now - 1h);
  return TrendSummary{.Repos = repoSuccessRates(week),
                      .Rate1h = successRate(hour),
                      .Rate24h = successRate(day),
                      .Rate7d = successRate(week),
                      .AvgDuration = averageDuration(week)};
}

std::string RenderTrends(const TrendSummary& summary) {
  std::string out = style::SectionTitle.Render("  Success Rates") + "\n\n";
  out += fmt::format("    1 hour:  {:5.1f}%  {}  {}\n", summary.Rate1h,
                     BarChart(10, summary.Rate1h), trendIndicator(summary.Rate1h, summary.Rate24h));
  out += fmt::format("   24 hour:  {:5.1f}%  {}\n", summary.Rate24h, BarChart(10, summary.Rate24h));
  out += fmt::format("    7 day:   {:5.1f}%  {}  {}\n", summary.Rate7d,
                     BarChart(10, summary.Rate7d), trendIndicator(summary.Rate7d, summary.Rate24h));
  if (summary.AvgDuration > Duration::zero()) {
    out += fmt::format("\n    Avg duration: {} (successful runs, 7d)\n",
                       FormatDuration(summary.AvgDuration));
  }
  if (!summary.Repos.empty()) {
    out += SectionHeading("  Per-Repository (7 days)");
    for (const RepoStats& repo : summary.Repos) {
      out += fmt::format(
          "    {} {} {:5.1f}% ({}/{})\n", style::PadRight(Truncate(repo.Repository, 30), 30),
          BarChart(10, repo.SuccessRate), repo.SuccessRate, repo.Successful, repo.Total);
    }
  }
  out += '\n';
  out += style::Muted.Render("  [esc] back");
  return out;
}

}  // namespace zelk::views
