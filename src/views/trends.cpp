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
using RunRefs = std::vector<const domain::PipelineRun*>;

// The runs updated strictly after `since`, in their order.
RunRefs filterRunsSince(const RunRefs& runs, TimePoint since) {
  RunRefs kept;
  for (const domain::PipelineRun* run : runs) {
    if (run->UpdatedAtTime() > since) kept.push_back(run);
  }
  return kept;
}

// Percent of finished runs that succeeded; runs still in progress count for nothing.
double successRate(const RunRefs& runs) {
  std::int64_t finished = 0;
  std::int64_t succeeded = 0;
  for (const domain::PipelineRun* run : runs) {
    if (!domain::IsTerminal(run->Status)) continue;
    ++finished;
    if (run->Status == "success") ++succeeded;
  }
  if (finished == 0) return 0;
  return static_cast<double>(succeeded) / static_cast<double>(finished) * 100;
}

// Mean duration of successful runs that have one; runs of zero length are left out.
Duration averageDuration(const RunRefs& runs) {
  Duration total{0};
  std::int64_t counted = 0;
  for (const domain::PipelineRun* run : runs) {
    if (run->Status != "success" || run->Duration() <= Duration::zero()) continue;
    total += run->Duration();
    ++counted;
  }
  return counted == 0 ? Duration{0} : total / counted;
}

std::vector<RepoStats> repoSuccessRates(const RunRefs& runs) {
  std::vector<RepoStats> repos;
  std::unordered_map<std::string_view, std::size_t> entryOf;
  for (const domain::PipelineRun* run : runs) {
    if (!domain::IsTerminal(run->Status)) continue;
    auto [it, added] = entryOf.try_emplace(run->Repository, repos.size());
    if (added) repos.push_back(RepoStats{.Repository = run->Repository});
    RepoStats& stats = repos[it->second];
    ++stats.Total;
    if (run->Status == "success") ++stats.Successful;
    if (run->Status == "failure") ++stats.Failed;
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
  RunRefs all;
  all.reserve(runs.size());
  for (const domain::PipelineRun& run : runs) all.push_back(&run);
  // The windows nest, so each is cut from the next larger one.
  RunRefs week = filterRunsSince(all, now - 168h);
  RunRefs day = filterRunsSince(week, now - 24h);
  RunRefs hour = filterRunsSince(day, now - 1h);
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
