/*
 * Compares the rendered DORA, cost and performance reports with literal text, so spacing, padding
 * and line ends are all part of what is checked. Three example builders supply filled records for
 * the worked examples, and other tests change a copy or start from an empty record to reach the
 * edges. These tests render without colour; the last one renders the same examples both ways and
 * strips the escape sequences, which carries the plain layout over to coloured output. A change to
 * a column width or a heading therefore has to be matched in the literals here.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/styled_text.hpp"
#include "views/cost_report.hpp"
#include "views/dora_report.hpp"
#include "views/performance_report.hpp"

namespace zelk::views {
namespace {

using zelk::testing::kNoColor;
using zelk::testing::StripEscapes;

// Holds no state, so tests share nothing through it; each builds its own record.
class ReportTest : public ::testing::Test {
 protected:
};

// The change failure rate is a fraction, 0.125 for 5 of 40, and is printed as 12.5%. Each of the
// four ratings is different, so a rating printed on the wrong line would show.
domain::DORAMetrics doraExample() {
  return domain::DORAMetrics{
      .DeploymentFrequency = {.DeploymentsPerDay = 2.3, .TotalDeployments = 70, .Rating = "elite"},
      .LeadTime = {.MedianMs = 5'400'000, .Rating = "high"},
      .ChangeFailureRate = {.Rate = 0.125,
                            .FailedDeployments = 5,
                            .TotalDeployments = 40,
                            .Rating = "medium"},
      .MTTR = {.MedianMs = 2'700'000, .IncidentCount = 3, .Rating = "low"},
      .PeriodDays = 30};
}

TEST_F(ReportTest, DoraWorkedExample) {
  EXPECT_EQ(RenderDORA(doraExample(), kNoColor),
            "DORA Metrics  (30 days)\n"
            "\n"
            "  Deployment Frequency:      2.3/day (70 total)  Elite\n"
            "  Lead Time for Changes:     1h 30m  High\n"
            "  Change Failure Rate:       12.5% (5/40)  Medium\n"
            "  Mean Time to Recovery:     45m (3 incidents)  Low\n");
}

// An empty record still gets all four lines. Medians of zero become dashes, and an empty rating
// leaves only the two separating spaces at the end of its line, which the literals must keep.
TEST_F(ReportTest, DoraAllZeroRecord) {
  EXPECT_EQ(RenderDORA({}, kNoColor),
            "DORA Metrics  (0 days)\n"
            "\n"
            "  Deployment Frequency:      0.0/day (0 total)  \n"
            "  Lead Time for Changes:     -  \n"
            "  Change Failure Rate:       0.0% (0/0)  \n"
            "  Mean Time to Recovery:     - (0 incidents)  \n");
}

TEST_F(ReportTest, DoraRoundingAndFallbacks) {
  domain::DORAMetrics m = doraExample();
  // 0.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 0.2.
  m.DeploymentFrequency.DeploymentsPerDay = 0.25;
  // Ratings are matched by case, so the capitalised word is not a known one; it is printed as it
  // came, which here reads the same as the label.
  m.DeploymentFrequency.Rating = "Elite";
  m.ChangeFailureRate.Rate = 1;
  // One millisecond short of a minute stays 59s, while the full minute in the next line prints as
  // 1m without seconds.
  m.LeadTime.MedianMs = 59'999;
  m.MTTR.MedianMs = 60'000;
  std::string text = RenderDORA(m, kNoColor);
  EXPECT_NE(text.find(" 0.2/day (70 total)  Elite\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" 100.0% (5/40)"), std::string::npos);
  EXPECT_NE(text.find("     59s  High\n"), std::string::npos);
  EXPECT_NE(text.find("     1m (3 incidents)"), std::string::npos);
  // 0.0004 is 0.04%, which rounds to 0.0% although the count beside it is not zero.
  m.ChangeFailureRate.Rate = 0.0004;
  EXPECT_NE(RenderDORA(m, kNoColor).find(" 0.0% (5/40)"), std::string::npos);
}

// Here WastePercentage is already in percent, 8.79 meaning 8.79%, unlike the fraction used for the
// change failure rate. The amounts span all three dollar formats, from 1234.40 down to 0.75. The
// first repository name has 34 bytes, more than its column of 30 holds.
domain::CostMetrics costExample() {
  return domain::CostMetrics{
      .Summary = {.TotalComputeCostUsd = 1234.40,
                  .DeveloperWaitTimeCostUsd = 456.78,
                  .TotalWasteUsd = 89.10},
      .WasteBreakdown = {{.Label = "Failed runs",
                          .RunCount = 12,
                          .TotalDurationMs = 5'400'000,
                          .EstimatedCostUsd = 12.50},
                         {.Label = "Cancelled runs",
                          .RunCount = 3,
                          .TotalDurationMs = 600'000,
                          .EstimatedCostUsd = 0.75}},
      .RepositoryBreakdown = {{.Repository = "acme/service-with-a-very-long-name",
                               .RunCount = 120,
                               .ComputeCostUsd = 456.20,
                               .WasteCostUsd = 40.10,
                               .WastePercentage = 8.79},
                              {.Repository = "acme/web",
                               .RunCount = 45,
                               .ComputeCostUsd = 98.50,
                               .WasteCostUsd = 2.00,
                               .WastePercentage = 2.03}},
      .OptimizationOpportunities = {{.Title = "Cache dependencies",
                                     .Description = "Restore the package cache between runs.",
                                     .PotentialSavingsPerMonthUsd = 25.00}}};
}

// The long name keeps 27 bytes and gains three dots, which fills its 30 byte column exactly. Waste
// is rounded to whole percents, 8.79 to 9% and 2.03 to 2%. The two amounts of a row are aligned to
// the right, so $2.00 sits under the end of $40.10.
TEST_F(ReportTest, CostWorkedExample) {
  EXPECT_EQ(RenderCosts(costExample(), kNoColor),
            "Cost Analysis\n"
            "\n"
            "  Compute Cost:      $1234\n"
            "  Dev Wait Cost:     $456.78\n"
            "  Total Waste:       $89.10\n"
            "\n"
            "  Waste Breakdown\n"
            "\n"
            "    Failed runs             12 runs  1h 30m  $12.50\n"
            "    Cancelled runs           3 runs  10m  $0.750\n"
            "\n"
            "  Top Repositories by Cost\n"
            "\n"
            "    Repository                         Runs  Compute    Waste Waste%\n"
            "    acme/service-with-a-very-lo...      120  $456.20   $40.10     9%\n"
            "    acme/web                             45   $98.50    $2.00     2%\n"
            "\n"
            "  Optimization Opportunities\n"
            "\n"
            "    Cache dependencies  (save ~$25.00/mo)\n"
            "      Restore the package cache between runs.\n");
}

TEST_F(ReportTest, CostWritesOnlyTheSectionsItHas) {
  // With no rows at all, the text ends after the totals: neither a heading nor a blank line is
  // left behind by the absent sections.
  EXPECT_EQ(RenderCosts({}, kNoColor),
            "Cost Analysis\n\n  Compute Cost:      $0.000\n  Dev Wait Cost:     $0.000\n"
            "  Total Waste:       $0.000\n");
  domain::CostMetrics m = costExample();
  m.WasteBreakdown.clear();
  m.RepositoryBreakdown.clear();
  // An empty description does not drop its line; the six spaces of indent remain, followed by the
  // line end.
  m.OptimizationOpportunities[0].Description = "";
  EXPECT_EQ(RenderCosts(m, kNoColor),
            "Cost Analysis\n\n  Compute Cost:      $1234\n  Dev Wait Cost:     $456.78\n"
            "  Total Waste:       $89.10\n\n  Optimization Opportunities\n\n"
            "    Cache dependencies  (save ~$25.00/mo)\n      \n");
}

TEST_F(ReportTest, CostRepositoryTableEdges) {
  domain::CostMetrics m;
  // Eleven repositories are one more than the table shows. The first two are replaced below by the
  // edge cases, so repo2 to repo9 complete the ten rows and repo10 is the one left out.
  for (int i = 0; i < 11; ++i) {
    m.RepositoryBreakdown.push_back({.Repository = "repo" + std::to_string(i)});
  }
  // Thirty bytes is the longest name that fits uncut, and the 31 of the next row force the cut to
  // 27 plus dots. 8.5 is an exact tie and goes to the even 8%.
  m.RepositoryBreakdown[0] = {.Repository = std::string(30, 'a'), .WastePercentage = 8.5};
  m.RepositoryBreakdown[1] = {.Repository = std::string(31, 'b'), .WastePercentage = 100};
  // Unlike repository names, a waste label is not cut: it is written whole and pushes the rest of
  // its line to the right.
  m.WasteBreakdown = {{.Label = "A label that is longer than twenty", .TotalDurationMs = 0}};
  std::string text = RenderCosts(m, kNoColor);
  EXPECT_NE(text.find("    " + std::string(30, 'a') + "        0   $0.000   $0.000     8%\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    " + std::string(27, 'b') + "...        0   $0.000   $0.000   100%\n"),
            std::string::npos);
  EXPECT_NE(text.find("repo9"), std::string::npos);
  EXPECT_EQ(text.find("repo10"), std::string::npos);
  EXPECT_NE(text.find("    A label that is longer than twenty     0 runs  -  $0.000\n"),
            std::string::npos);
}

// The summary counts add up to 12 while only three pipelines are listed, so the expected head can
// only come from the summary and not from counting rows. The three pipelines cover a falling, a
// rising and an unchanged trend.
domain::PerformanceMetrics performanceExample() {
  domain::PerformanceMetrics m;
  m.Summary = {.Fast = 5,
               .Acceptable = 4,
               .Slow = 2,
               .Critical = 1,
               .Total = 12,
               .OverallMedianMs = 270'000,
               .OverallP95Ms = 720'000,
               .DegradingCount = 2,
               .ImprovingCount = 3};
  m.Connections = {{.Pipelines = {{.Repository = "acme/web",
                                   .Pipeline = "build",
                                   .RunCount = 48,
                                   .MedianMs = 270'000,
                                   .P95Ms = 720'000,
                                   .ComputeCostUsd = 3.46,
                                   .Trend = "improving",
                                   .TrendChangePercent = -12.4,
                                   .Rating = "fast"},
                                  {.Repository = "acme/service-with-a-very-long-name",
                                   .Pipeline = "test",
                                   .RunCount = 7,
                                   .MedianMs = 1'500'000,
                                   .P95Ms = 3'900'000,
                                   .ComputeCostUsd = 0.42,
                                   .Trend = "degrading",
                                   .TrendChangePercent = 35.2,
                                   .Rating = "critical"},
                                  {.Repository = "acme/docs",
                                   .Pipeline = "publish",
                                   .RunCount = 20,
                                   .MedianMs = 50'000,
                                   .P95Ms = 70'000,
                                   .ComputeCostUsd = 0.05,
                                   .Trend = "stable",
                                   .TrendChangePercent = 0,
                                   .Rating = "acceptable"}}}};
  m.TopSuggestions = {{.Severity = "high",
                       .Title = "Split the test job",
                       .Description = "Tests take most of the pipeline time."},
                      {.Severity = "medium",
                       .Title = "Cache dependencies",
                       .Description = "Dependencies are downloaded on every run."}};
  return m;
}

// Shared by the tests that expect the full-width table of the example. It ends with the column
// headings, so rows or an end of text can follow directly.
const std::string kPerformanceHead =
    "Pipeline Performance\n"
    "\n"
    "  Pipelines: 12  │  Fast: 5  OK: 4  Slow: 2  Critical: 1\n"
    "  Median: 4m 30s  │  P95: 12m  │  Improving: 3  Degrading: 2\n"
    "\n"
    "  Pipeline                       Rating       Median      P95     Runs  Trend          Cost\n";

// Repository and pipeline are joined by a slash before the cut, so a long repository name can
// swallow the pipeline: the second row no longer shows "test". Trend changes are rounded and
// always signed, 35.2 as +35%, but an exact 0 leaves the percentage blank.
TEST_F(ReportTest, PerformanceWorkedExample) {
  EXPECT_EQ(RenderPerformance(performanceExample(), kNoColor),
            kPerformanceHead +
                "  acme/web/build                 Fast         4m 30s      12m       48      ↑  "
                "-12%   $3.46\n"
                "  acme/service-with-a-very-lo... Critical        25m    1h 5m        7      ↓  "
                "+35%  $0.420\n"
                "  acme/docs/publish              OK              50s   1m 10s       20      →     "
                "   $0.050\n"
                "\n"
                "  Suggestions\n"
                "\n"
                "    HIGH Split the test job\n"
                "      Tests take most of the pipeline time.\n"
                "    MED  Cache dependencies\n"
                "      Dependencies are downloaded on every run.\n");
}

// Fitted to a narrower room the table's names give up width, then its least needed columns
// leave; the wide view shows a name whole where the room holds it.
TEST_F(ReportTest, PerformanceTableFitsItsRoomAndWidensOnRequest) {
  const domain::PerformanceMetrics m = performanceExample();
  // The full table is 91 columns wide with 30 for the name. A width of 80 takes the missing 11
  // from the name, leaving 19: 16 bytes and the dots.
  const std::string table80 = RenderPerformance(m, kNoColor, {.Width = 80});
  std::istringstream lines(table80);
  bool sawHeader = false;
  for (std::string line; std::getline(lines, line);) {
    // The space after the word matters: without it the summary line, which starts with "
    // Pipelines:", would be compared too.
    if (!line.starts_with("  Pipeline ")) continue;
    sawHeader = true;
    EXPECT_EQ(line,
              "  Pipeline            Rating       Median      P95     Runs  Trend          Cost");
  }
  // Without this the loop would pass silently if no heading line were found.
  EXPECT_TRUE(sawHeader);
  EXPECT_NE(table80.find("  acme/service-wit... Critical"), std::string::npos) << table80;
  // At 50 the P95, Runs and Cost columns are gone, while Rating, Median and Trend stay.
  const std::string table50 = RenderPerformance(m, kNoColor, {.Width = 50});
  EXPECT_NE(table50.find("  Pipeline              Rating       Median  Trend\n"), std::string::npos)
      << table50;
  // The joined name has 39 bytes, 9 more than the usual column, so the table needs 100 columns and
  // fits in 120.
  const std::string wide = RenderPerformance(m, kNoColor, {.Width = 120, .Wide = true});
  EXPECT_NE(wide.find("  acme/service-with-a-very-long-name/test Critical"), std::string::npos)
      << wide;
  // A wide room alone changes nothing: without the wide view the names stay cut at 30.
  EXPECT_EQ(RenderPerformance(m, kNoColor, {.Width = 200}), RenderPerformance(m, kNoColor));
}

TEST_F(ReportTest, PerformanceWithoutPipelinesOrSuggestions) {
  domain::PerformanceMetrics m = performanceExample();
  // A connection without pipelines adds no row, and the column headings are still written. The
  // summary keeps its 12, as it is printed from its own record.
  m.Connections = {{.ConnectionID = "empty"}};
  m.TopSuggestions.clear();
  EXPECT_EQ(RenderPerformance(m, kNoColor), kPerformanceHead);
  // Only the summary differs from the example, so the column headings are taken from the shared
  // head. The space in the search keeps it from matching "  Pipelines:".
  EXPECT_EQ(RenderPerformance({}, kNoColor),
            "Pipeline Performance\n\n"
            "  Pipelines: 0  │  Fast: 0  OK: 0  Slow: 0  Critical: 0\n"
            "  Median: -  │  P95: -  │  Improving: 0  Degrading: 0\n\n" +
                kPerformanceHead.substr(kPerformanceHead.rfind("  Pipeline ")));
}

TEST_F(ReportTest, PerformanceRowEdges) {
  domain::PerformanceMetrics m;
  // 25 bytes plus "/pipe" make exactly 30 and stay whole; the next name, 30 plus "/p", is 32 and
  // is cut. The unknown rating "turbo" is printed as it came. The last pipeline sits in a second
  // connection, to show that rows are gathered from each of them.
  m.Connections = {{.Pipelines = {{.Repository = std::string(25, 'r'),
                                   .Pipeline = "pipe",
                                   .TrendChangePercent = 0.3,
                                   .Rating = "turbo"},
                                  {.Repository = std::string(30, 'x'),
                                   .Pipeline = "p",
                                   .TrendChangePercent = -0.4}}},
                   {.Pipelines = {{.Repository = "a", .Pipeline = "b"}}}};
  // Six suggestions are one more than is shown: s4 is the last to appear and s5 must not.
  for (int i = 0; i < 6; ++i) {
    m.TopSuggestions.push_back({.Severity = "low", .Title = "s" + std::to_string(i)});
  }
  std::string text = RenderPerformance(m, kNoColor);
  EXPECT_NE(text.find("  " + std::string(25, 'r') + "/pipe turbo      "), std::string::npos)
      << text;
  // Only an exact zero hides the change: 0.3 rounds to 0 but still prints as +0%, and -0.4 keeps
  // its minus. The empty trend word draws the arrow of a stable one.
  EXPECT_NE(text.find("      →   +0%"), std::string::npos);
  EXPECT_NE(text.find("  " + std::string(27, 'x') + "... "), std::string::npos);
  EXPECT_NE(text.find("      →   -0%"), std::string::npos);
  EXPECT_NE(text.find("  a/b "), std::string::npos);
  EXPECT_NE(text.find("    LOW  s4\n      \n"), std::string::npos);
  EXPECT_EQ(text.find("s5"), std::string::npos);
}

// With colour on, styled cells (ratings, trend arrows, amounts) are filled by their visible
// length, so stripping the escape sequences gives the plain report exactly.
TEST(ReportColour, ReportsLineUpExactlyAsWithoutColour) {
  std::string plainPerformance, plainCosts, plainDora;
  {
    constexpr bool color = false;
    plainPerformance = RenderPerformance(performanceExample(), color);
    plainCosts = RenderCosts(costExample(), color);
    plainDora = RenderDORA(doraExample(), color);
  }
  constexpr bool color = true;
  std::string performance = RenderPerformance(performanceExample(), color);
  // Proves that colour does write escape sequences here; otherwise the stripped comparison below
  // would hold even if colour did nothing.
  EXPECT_NE(performance, plainPerformance);
  EXPECT_EQ(StripEscapes(performance), plainPerformance);
  EXPECT_EQ(StripEscapes(RenderCosts(costExample(), color)), plainCosts);
  EXPECT_EQ(StripEscapes(RenderDORA(doraExample(), color)), plainDora);
}

}  // namespace
}  // namespace zelk::views
