/*
 * Checks the trends screen in two halves: CalculateTrends, which turns runs into success rates, an
 * average duration and per-repository figures, and RenderTrends, which lays such a summary out as
 * text. The calculation tests place runs on or next to the window boundaries relative to kNow.
 * Most rendering tests fill in a TrendSummary by hand, so their expected text does not depend on
 * the calculation.
 */
#include "views/trends.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "style/palette.hpp"
#include "support/run_builder.hpp"
#include "support/styled_text.hpp"

namespace zelk::views {
namespace {

using namespace std::chrono_literals;
using zelk::testing::kNoColor;
using zelk::testing::kNow;
using zelk::testing::RunBuilder;

TEST(CalculateTrends, EmptyHistoryGivesZeros) {
  EXPECT_EQ(CalculateTrends(std::vector<domain::PipelineRun>{}, kNow), TrendSummary{});
  // Runs that have not finished count for nothing: the result equals that of no runs, without even
  // an entry for their repositories.
  EXPECT_EQ(CalculateTrends(
                std::vector<domain::PipelineRun>{RunBuilder().Repository("a").Status("running"),
                                                 RunBuilder().Repository("b").Status("queued")},
                kNow),
            TrendSummary{});
}

TEST(CalculateTrends, WindowsStartStrictlyAfterTheirBoundary) {
  // A run aged exactly 1h, 24h or 168h falls outside the window of that length, so the first two
  // count in the next longer one and the last in none. The run with an unreadable time and the one
  // still running are left out everywhere.
  std::vector<domain::PipelineRun> runs = {
      RunBuilder().Repository("a").Status("success").UpdatedAgo(30min),
      RunBuilder().Repository("a").Status("cancelled").UpdatedAgo(59min),
      RunBuilder().Repository("a").Status("failure").UpdatedAgo(1h),
      RunBuilder().Repository("a").Status("failure").UpdatedAgo(24h),
      RunBuilder().Repository("a").Status("success").UpdatedAgo(167h),
      RunBuilder().Repository("a").Status("failure").UpdatedAgo(168h),
      RunBuilder().Repository("a").Status("failure").UpdatedAt("not a time"),
      RunBuilder().Repository("a").Status("running").UpdatedAgo(1min),
  };
  TrendSummary trends = CalculateTrends(runs, kNow);
  EXPECT_DOUBLE_EQ(trends.Rate1h, 50.0);              // success, cancelled
  EXPECT_DOUBLE_EQ(trends.Rate24h, 1.0 / 3.0 * 100);  // + failure at 1h
  EXPECT_DOUBLE_EQ(trends.Rate7d, 2.0 / 5.0 * 100);   // + failure at 24h, success
  ASSERT_EQ(trends.Repos.size(), 1u);
  // The cancelled run is in Total but in neither Successful nor Failed, so 2 + 2 falls one short
  // of 5. It lowers the rate to 2 / 5, unlike the rate in RenderSummary, which leaves cancelled
  // runs out.
  EXPECT_EQ(trends.Repos[0],
            (RepoStats{
                .Repository = "a", .Total = 5, .Successful = 2, .Failed = 2, .SuccessRate = 40.0}));
}

TEST(CalculateTrends, AverageCountsSuccessfulRunsWithADuration) {
  std::vector<domain::PipelineRun> runs = {
      RunBuilder().Repository("a").Status("success").UpdatedAgo(1h).DurationMs(60'000),
      RunBuilder().Repository("a").Status("success").UpdatedAgo(1h).DurationMs(0),
      RunBuilder().Repository("a").Status("success").UpdatedAgo(1h).DurationMs(-5'000),
      RunBuilder().Repository("a").Status("failure").UpdatedAgo(1h).DurationMs(600'000),
      RunBuilder().Repository("a").Status("success").UpdatedAgo(1h).DurationMs(30'001),
      RunBuilder().Repository("a").Status("success").UpdatedAgo(200h).DurationMs(900'000),
  };
  // Two runs qualify: (60'000 + 30'001) / 2 = 45'000.5 ms. The others have no positive duration,
  // failed, or are older than seven days. The half millisecond must survive, so the average cannot
  // be taken in whole milliseconds.
  EXPECT_EQ(CalculateTrends(runs, kNow).AvgDuration, 45'000'500us);
}

// Each run fits a Duration (nanoseconds in 64 bits, about 292 years); their sum does not.
TEST(CalculateTrends, AverageOfDurationsWhoseSumExceedsADurationIsExact) {
  constexpr std::int64_t kLongMs = 5'000'000'000'000;  // about 158 years
  // In nanoseconds each run is about 5.0e18 and the limit about 9.2e18, so adding the two would
  // overflow. The 2 ms difference puts the exact average 1 ms above kLongMs, where a rough result
  // would show.
  std::vector<domain::PipelineRun> runs = {
      RunBuilder().Repository("a").Status("success").UpdatedAgo(1h).DurationMs(kLongMs),
      RunBuilder().Repository("a").Status("success").UpdatedAgo(2h).DurationMs(kLongMs + 2)};
  TrendSummary trends = CalculateTrends(runs, kNow);
  EXPECT_EQ(trends.AvgDuration, std::chrono::milliseconds{kLongMs + 1});
  EXPECT_NE(RenderTrends(trends, kNoColor).find("Avg duration: "), std::string::npos);
}

TEST(CalculateTrends, SortsRepositoriesByteWise) {
  // Upper-case letters come before lower-case ones in byte order, so "Zeta" is first. The two
  // "b/x" runs, not adjacent in the input, must merge into one entry. No age is set, so the test
  // relies on the builder's default time lying within seven days.
  std::vector<domain::PipelineRun> runs = {RunBuilder().Repository("b/x").Status("success"),
                                           RunBuilder().Repository("a/y").Status("failure"),
                                           RunBuilder().Repository("Zeta").Status("cancelled"),
                                           RunBuilder().Repository("b/x").Status("failure")};
  TrendSummary trends = CalculateTrends(runs, kNow);
  ASSERT_EQ(trends.Repos.size(), 3u);
  EXPECT_EQ(trends.Repos[0].Repository, "Zeta");
  EXPECT_EQ(trends.Repos[1].Repository, "a/y");
  EXPECT_EQ(
      trends.Repos[2],
      (RepoStats{
          .Repository = "b/x", .Total = 2, .Successful = 1, .Failed = 1, .SuccessRate = 50.0}));
  EXPECT_EQ(trends.Repos[0].SuccessRate, 0.0);
}

TEST(RenderTrends, EmptySummary) {
  constexpr bool color = false;
  // With no average and no repositories, both sections disappear, headings included. The 24-hour
  // line has no arrow because it is the baseline for the other two.
  EXPECT_EQ(RenderTrends({}, color),
            "  Success Rates\n"
            "\n"
            "    1 hour:    0.0%  ░░░░░░░░░░  → stable\n"
            "   24 hour:    0.0%  ░░░░░░░░░░\n"
            "    7 day:     0.0%  ░░░░░░░░░░  → stable\n"
            "\n"
            "  [esc] back");
}

TEST(RenderTrends, FullScreen) {
  constexpr bool color = false;
  TrendSummary summary{
      .Repos =
          {{.Repository = "acme/web", .Total = 4, .Successful = 3, .SuccessRate = 75},
           {.Repository = std::string(31, 'r'), .Total = 1, .Successful = 1, .SuccessRate = 100}},
      .Rate1h = 100,
      .Rate24h = 87.5,
      .Rate7d = 80,
      .AvgDuration = 90s};
  // Bars have ten cells and round to the nearest: 87.5% fills 9, and 75%, halfway between 7 and 8,
  // fills 8. The arrows are differences in points from the 24-hour rate, 100 - 87.5 and 80 - 87.5.
  // A name of 31 characters is cut to 27 plus dots to fit its 30 columns.
  EXPECT_EQ(RenderTrends(summary, color),
            "  Success Rates\n"
            "\n"
            "    1 hour:  100.0%  ██████████  ↑ +12.5%\n"
            "   24 hour:   87.5%  █████████░\n"
            "    7 day:    80.0%  ████████░░  ↓ -7.5%\n"
            "\n"
            "    Avg duration: 1m 30s (successful runs, 7d)\n"
            "\n"
            "  Per-Repository (7 days)\n"
            "\n"
            "    acme/web                       ████████░░  75.0% (3/4)\n"
            "    " +
                std::string(27, 'r') +
                "... ██████████ 100.0% (1/1)\n"
                "\n"
                "  [esc] back");
}

TEST(RenderTrends, ArrowsNeedMoreThanTwoPoints) {
  constexpr bool color = true;
  // A difference of exactly 2 either way is still stable, while 2.1 is not. NaN compares false
  // with any limit and so ends up stable too.
  struct Case {
    double current;
    double baseline;
    std::string arrow;
  } cases[] = {
      {80.0, 78.0, style::Muted.Render("→ stable", color)},
      {80.0, 77.9, style::StatusSuccess.Render("↑ +2.1%", color)},
      {76.0, 78.0, style::Muted.Render("→ stable", color)},
      {90.0, 95.0, style::StatusFailure.Render("↓ -5.0%", color)},
      {std::nan(""), 50.0, style::Muted.Render("→ stable", color)},
  };
  for (const Case& c : cases) {
    // Both arrow lines compare with the 24-hour rate: 1 hour on the first, 7 days on the third.
    std::string text =
        RenderTrends({.Rate1h = c.current, .Rate24h = c.baseline, .Rate7d = c.current}, color);
    // The second search starts after the first match, so one arrow line cannot satisfy both
    // checks.
    std::size_t first = text.find(c.arrow);
    ASSERT_NE(first, std::string::npos) << c.current << " vs " << c.baseline;
    EXPECT_NE(text.find(c.arrow, first + 1), std::string::npos);
  }
}

}  // namespace
}  // namespace zelk::views
