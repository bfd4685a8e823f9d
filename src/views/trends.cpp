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

// What the trends need of a run, read from its record once per calculation: its time
// parsed, its status classified. Later passes touch these small entries only, not the runs'
// texts, which at 100,000 runs lie far apart in memory.
struct TrendRun {
  std::string_view repository;
  TimePoint updated;
  Duration duration;
  domain::StatusClass status;

  // Cancelled runs count as finished here, unlike in the summary line's rate.
  bool finished() const { return domain::CountsInRate(status, domain::RateBase::Finished); }
  bool succeeded() const { return status == domain::StatusClass::Success; }
};
using TrendRuns = std::vector<TrendRun>;

// The runs updated strictly after `since`, in their order. This is the one place that reads
// the runs' records; the nested windows are then cut from the widest one by comparing the
// times read here.
TrendRuns filterRunsSince(domain::Runs runs, TimePoint since) {
  TrendRuns kept;
  kept.reserve(runs.size());
  for (const domain::PipelineRun& run : runs) {
    const TimePoint updated = run.UpdatedAtTime();
    if (updated <= since) continue;
    kept.push_back(TrendRun{.repository = run.Repository,
                            .updated = updated,
                            .duration = run.Duration(),
                            .status = domain::ClassifyStatus(run.Status)});
  }
  return kept;
}

TrendRuns filterRunsSince(const TrendRuns& runs, TimePoint since) {
  TrendRuns kept;
  for (const TrendRun& run : runs) {
    if (run.updated > since) kept.push_back(run);
  }
  return kept;
}

// Percent of finished runs that succeeded; runs still in progress count for nothing.
double successRate(const TrendRuns& runs) {
  std::int64_t finished = 0;
  std::int64_t succeeded = 0;
  for (const TrendRun& run : runs) {
    if (run.finished()) ++finished;
    if (run.succeeded()) ++succeeded;
  }
  if (finished == 0) return 0;
  return static_cast<double>(succeeded) / static_cast<double>(finished) * 100;
}

// Mean duration of successful runs that have one; runs of zero length are left out. The sum
// is taken in 128 bits: two runs that each fit a Duration can overflow it together, while
// their mean always fits.
Duration averageDuration(const TrendRuns& runs) {
  __extension__ typedef __int128 Sum;
  Sum total = 0;
  std::int64_t counted = 0;
  for (const TrendRun& run : runs) {
    if (!run.succeeded() || run.duration <= Duration::zero()) continue;
    total += run.duration.count();
    ++counted;
  }
  return counted == 0 ? Duration{0} : Duration{static_cast<Duration::rep>(total / counted)};
}

std::vector<RepoStats> repoSuccessRates(const TrendRuns& runs) {
  std::vector<RepoStats> repos;
  std::unordered_map<std::string_view, std::size_t> entryOf;
  for (const TrendRun& run : runs) {
    if (!run.finished()) continue;
    auto [it, added] = entryOf.try_emplace(run.repository, repos.size());
    if (added) repos.push_back(RepoStats{.Repository = std::string(run.repository)});
    RepoStats& stats = repos[it->second];
    ++stats.Total;
    if (run.succeeded()) ++stats.Successful;
    if (run.status == domain::StatusClass::Failure) ++stats.Failed;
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
std::string trendIndicator(double current, double baseline, bool color) {
  double change = current - baseline;
  if (change > 2.0) return style::StatusSuccess.Render(fmt::format("↑ +{:.1f}%", change), color);
  if (change < -2.0) return style::StatusFailure.Render(fmt::format("↓ {:.1f}%", change), color);
  return style::Muted.Render("→ stable", color);
}

}  // namespace

TrendSummary CalculateTrends(domain::Runs runs, TimePoint now) {
  // The windows nest, so each is cut from the next larger one.
  TrendRuns week = filterRunsSince(runs, now - 168h);
  TrendRuns day = filterRunsSince(week, now - 24h);
  TrendRuns hour = filterRunsSince(day, now - 1h);
  return TrendSummary{.Repos = repoSuccessRates(week),
                      .Rate1h = successRate(hour),
                      .Rate24h = successRate(day),
                      .Rate7d = successRate(week),
                      .AvgDuration = averageDuration(week)};
}

std::string RenderTrends(const TrendSummary& summary, bool color) {
  std::string out = style::SectionTitle.Render("  Success Rates", color) + "\n\n";
  out +=
      fmt::format("    1 hour:  {:5.1f}%  {}  {}\n", summary.Rate1h, BarChart(10, summary.Rate1h),
                  trendIndicator(summary.Rate1h, summary.Rate24h, color));
  out += fmt::format("   24 hour:  {:5.1f}%  {}\n", summary.Rate24h, BarChart(10, summary.Rate24h));
  out +=
      fmt::format("    7 day:   {:5.1f}%  {}  {}\n", summary.Rate7d, BarChart(10, summary.Rate7d),
                  trendIndicator(summary.Rate7d, summary.Rate24h, color));
  if (summary.AvgDuration > Duration::zero()) {
    out += fmt::format("\n    Avg duration: {} (successful runs, 7d)\n",
                       FormatDuration(summary.AvgDuration));
  }
  if (!summary.Repos.empty()) {
    out += SectionHeading("  Per-Repository (7 days)", color);
    for (const RepoStats& repo : summary.Repos) {
      out += fmt::format(
          "    {} {} {:5.1f}% ({}/{})\n", style::PadRight(Truncate(repo.Repository, 30), 30),
          BarChart(10, repo.SuccessRate), repo.SuccessRate, repo.Successful, repo.Total);
    }
  }
  out += '\n';
  out += style::Muted.Render("  [esc] back", color);
  return out;
}

}  // namespace zelk::views
