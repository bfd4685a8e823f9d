// Every screen at every size a terminal may have: nothing drawn beyond the window's width,
// the header box on top, the status bar on the last line, never below the window, and no
// figure of the summary cut in half.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "dashboard_fixture.hpp"
#include "style/background.hpp"
#include "style/width.hpp"

namespace zelk::dashboard::testing {
namespace {

// The screens, with the help drawn over the table as one more.
enum class Shown {
  Loading,
  Table,
  Detail,
  Trends,
  Failures,
  DORA,
  Costs,
  Performance,
  Insights,
  Help
};

std::vector<domain::PipelineRun> manyRuns() {
  std::vector<domain::PipelineRun> runs;
  const char* statuses[] = {"success", "failure", "running", "success", "cancelled"};
  for (int i = 0; i < 653; ++i) {
    domain::PipelineRun run = RunBuilder(std::to_string(i))
                                  .Status(statuses[i % 5])
                                  .UpdatedAgo(std::chrono::minutes(i))
                                  .Repository("acme/payments-service-api-" + std::to_string(i));
    run.Pipeline = "integration-tests-nightly";
    run.Branch = "feature/a-rather-long-branch-name";
    // Three runs to a commit, each with jobs in time, so that the detail's job table and
    // every section of the insights have rows.
    run.CommitSha = "c" + std::to_string(i / 3);
    run.StartedAt = zelk::testing::Ago(std::chrono::minutes(i + 10));
    run.Jobs.push_back({.Name = "checkout-and-install-dependencies",
                        .Status = "success",
                        .StartedAt = zelk::testing::Ago(std::chrono::minutes(i + 10)),
                        .UpdatedAt = zelk::testing::Ago(std::chrono::minutes(i + 8))});
    run.Jobs.push_back({.Name = "integration",
                        .Status = statuses[i % 5],
                        .StartedAt = zelk::testing::Ago(std::chrono::minutes(i + 8)),
                        .UpdatedAt = zelk::testing::Ago(std::chrono::minutes(i))});
    runs.push_back(std::move(run));
  }
  return runs;
}

std::shared_ptr<const domain::CostMetrics> costs() {
  auto metrics = std::make_shared<domain::CostMetrics>();
  metrics->Summary.TotalComputeCostUsd = 1234.5;
  metrics->RepositoryBreakdown.push_back({.Repository = "acme/a-repository-with-a-long-name",
                                          .RunCount = 120,
                                          .ComputeCostUsd = 456.2,
                                          .WasteCostUsd = 40.1,
                                          .WastePercentage = 8.79});
  return metrics;
}

std::shared_ptr<const domain::PerformanceMetrics> performance() {
  auto metrics = std::make_shared<domain::PerformanceMetrics>();
  domain::PerformanceConnection connection;
  domain::PipelinePerformance pipeline;
  pipeline.Repository = "acme/platform-services-monorepo";
  pipeline.Pipeline = "integration";
  pipeline.RunCount = 5;
  pipeline.MedianMs = 840'000;
  pipeline.P95Ms = 1'500'000;
  pipeline.Rating = "slow";
  pipeline.Trend = "degrading";
  pipeline.TrendChangePercent = 35;
  pipeline.ComputeCostUsd = 3.4;
  connection.Pipelines.assign(12, pipeline);
  metrics->Connections.push_back(connection);
  return metrics;
}

using FitParam = std::tuple<Shown, std::int64_t, std::int64_t, bool, bool>;

class ScreenFitTest : public DashboardTest, public ::testing::WithParamInterface<FitParam> {
 protected:
  Model modelShowing(Shown shown, std::int64_t width, std::int64_t height, bool failing,
                     bool filtered) const {
    Model model = readyModel(width, height);
    if (shown != Shown::Loading) model = feed(model, {fetched(manyRuns())});
    if (failing) {
      model = feed(model, {fetchFailed("executing request: Get \"https://api.zelkora.example/v1/"
                                       "runs?periodDays=7\": dial tcp 10.0.0.7:443: connect: "
                                       "connection refused")});
    }
    if (filtered) {
      model.filter = domain::Filter{.RepoPattern = "acme", .Provider = "github"};
      model.query = "payments";
      const domain::SelectedRuns before = model.visibleRuns;
      model = WithVisibleRuns(std::move(model), before);
    }
    model.doraMetrics = std::make_shared<const domain::DORAMetrics>();
    model.costMetrics = costs();
    model.perfMetrics = performance();
    switch (shown) {
      case Shown::Loading:
      case Shown::Table:
        break;
      case Shown::Detail:
        model.currentView = ViewMode::Detail;
        break;
      case Shown::Trends:
        model.currentView = ViewMode::Trends;
        break;
      case Shown::Failures:
        model.currentView = ViewMode::Notifications;
        break;
      case Shown::DORA:
        model.currentView = ViewMode::DORA;
        break;
      case Shown::Costs:
        model.currentView = ViewMode::Costs;
        break;
      case Shown::Performance:
        model.currentView = ViewMode::Performance;
        break;
      case Shown::Insights:
        model.currentView = ViewMode::Insights;
        break;
      case Shown::Help:
        model.helpShown = true;
        break;
    }
    return model;
  }
};

TEST_P(ScreenFitTest, FitsTheWindowWithTheFrameInView) {
  const auto [shown, width, height, failing, filtered] = GetParam();
  const Model model = modelShowing(shown, width, height, failing, filtered);
  for (const bool color : {false, true}) {
    const std::vector<std::string> lines = linesOf(model.View(kNow, color));
    ASSERT_LE(static_cast<std::int64_t>(lines.size()), height);
    for (const std::string& line : lines) {
      EXPECT_LE(style::DisplayWidth(line), width) << line;
    }
    const std::string top = zelk::testing::StripEscapes(lines.front());
    const std::string bottom = zelk::testing::StripEscapes(lines.back());
    EXPECT_TRUE(top.starts_with("╔")) << top;
    EXPECT_TRUE(bottom.starts_with("⟳ 15s")) << bottom;
    if (height >= 6) {
      EXPECT_TRUE(zelk::testing::StripEscapes(lines[1]).starts_with("║ Pipeline Dashboard"));
      EXPECT_TRUE(zelk::testing::StripEscapes(lines[2]).starts_with("╚"));
    }
    if (shown == Shown::Table) {
      // A screen taller than its window puts the status bar on the last row.
      EXPECT_EQ(static_cast<std::int64_t>(lines.size()), height);
    }
    if (shown == Shown::Table && height >= 10) {
      // Under the header, after a blank line where the window has room for it.
      const std::string& summary = lines[height >= 12 ? 4 : 3];
      // Whole in either form, or cut with "…" in a window too narrow for both.
      EXPECT_TRUE(summary.ends_with("%") || summary.ends_with("…")) << summary;
      if (!failing && !filtered) {
        EXPECT_TRUE(summary.ends_with("Success rate: 66%") || summary.ends_with("│ 66%"))
            << summary;
      }
    }
  }
}

std::string nameOf(const ::testing::TestParamInfo<FitParam>& info) {
  static const char* names[] = {"Loading", "Table", "Detail",      "Trends",   "Failures",
                                "DORA",    "Costs", "Performance", "Insights", "Help"};
  const auto [shown, width, height, failing, filtered] = info.param;
  return fmt::format("{}_{}x{}{}{}", names[static_cast<int>(shown)], width, height,
                     failing ? "_Error" : "", filtered ? "_Filter" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenFitTest,
    ::testing::Combine(::testing::Values(Shown::Loading, Shown::Table, Shown::Detail, Shown::Trends,
                                         Shown::Failures, Shown::DORA, Shown::Costs,
                                         Shown::Performance, Shown::Insights, Shown::Help),
                       ::testing::Values(40, 60, 80, 100, 120, 200),
                       ::testing::Values(6, 10, 24, 40), ::testing::Bool(), ::testing::Bool()),
    nameOf);

// At 80 columns the Parts' summary line does not fit: its compact form keeps every figure.
TEST_F(DashboardTest, NarrowSummaryIsCompactAndWhole) {
  const Model model = feed(readyModel(80, 24), {fetched(manyRuns())});
  const std::vector<std::string> lines = linesOf(model.View(kNow, kNoColor));
  EXPECT_EQ(lines[4], "653 runs │ 131 running │ 261 ok │ 131 failed │ 66%");
  const Model wide = feed(readyModel(120, 24), {fetched(manyRuns())});
  EXPECT_EQ(linesOf(wide.View(kNow, kNoColor))[4],
            "Total: 653  │  Running: 131  │  Succeeded: 261  │  Failed: 131  │  Success rate: 66%");
}

// Before the first answer the table screen says it is loading, not that there are no runs.
TEST_F(DashboardTest, BeforeTheFirstAnswerTheTableIsLoading) {
  const std::vector<std::string> lines = linesOf(readyModel(100, 24).View(kNow, kNoColor));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[4], "Loading runs...");
  for (const std::string& line : lines)
    EXPECT_EQ(line.find("No pipeline runs found"), std::string::npos);
  const Model empty = feed(readyModel(100, 24), {fetched({})});
  EXPECT_EQ(linesOf(empty.View(kNow, kNoColor))[6], "No pipeline runs found");
}

// An error in the title is cut inside the box, which keeps its three rows.
TEST_F(DashboardTest, ALongErrorIsCutInsideTheHeaderBox) {
  const Model model =
      feed(readyModel(80, 24), {fetched(manyRuns()), fetchFailed(std::string(200, 'x'))});
  const std::vector<std::string> lines = linesOf(model.View(kNow, kNoColor));
  EXPECT_TRUE(lines[2].starts_with("╚")) << lines[2];
  EXPECT_TRUE(lines[1].ends_with("x… ║")) << lines[1];
  EXPECT_EQ(style::DisplayWidth(lines[1]), 78);
}

}  // namespace
}  // namespace zelk::dashboard::testing

namespace zelk::dashboard::testing {
namespace {

// The help taller than its window says that keys lie below, until it is scrolled to its end.
TEST_F(DashboardTest, TallHelpSaysMoreKeysAreBelowUntilItsEnd) {
  Model help = press(feed(readyModel(100, 16), {fetched(manyRuns())}), {"?"});
  std::vector<std::string> lines = linesOf(help.View(kNow, kNoColor));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[lines.size() - 3], "  ↓ more keys below (j/k to scroll)");
  for (int i = 0; i < 40; ++i) help = press(help, {"j"});
  lines = linesOf(help.View(kNow, kNoColor));
  EXPECT_EQ(lines[lines.size() - 3], "  [?] or [esc] close");
  for (const std::string& line : lines) EXPECT_EQ(line.find("more keys below"), std::string::npos);
}

}  // namespace
}  // namespace zelk::dashboard::testing

namespace zelk::dashboard::testing {
namespace {

// "w" gives the names all the width the window spares, and takes it back.
TEST_F(DashboardTest, WideViewShowsNamesWholeWhereTheyFit) {
  const Model model = feed(readyModel(200, 24), {fetched(manyRuns())});
  const auto firstRow = [](const Model& m) { return linesOf(m.View(kNow, kNoColor))[7]; };
  EXPECT_NE(firstRow(model).find("acme/payments-service-... integration-tests..."),
            std::string::npos)
      << firstRow(model);
  const Model wide = press(model, {"w"});
  EXPECT_NE(firstRow(wide).find("acme/payments-service-api-0  integration-tests-nightly "
                                "feature/a-rather-long-branch-name 1m 30s"),
            std::string::npos)
      << firstRow(wide);
  EXPECT_LE(style::DisplayWidth(firstRow(wide)), 200);
  EXPECT_EQ(firstRow(press(wide, {"w"})), firstRow(model));
  // Narrower than the names, the wide view still fits the window.
  const Model narrow = press(feed(readyModel(100, 24), {fetched(manyRuns())}), {"w"});
  for (const std::string& line : linesOf(narrow.View(kNow, kNoColor))) {
    EXPECT_LE(style::DisplayWidth(line), 100) << line;
  }
}

}  // namespace
}  // namespace zelk::dashboard::testing

namespace zelk::dashboard::testing {
namespace {

// On a light background the selected row is light grey, the GitHub label the terminal's own
// foreground; on a dark or unknown one, the palette's dark grey and bright white.
TEST_F(DashboardTest, LightBackgroundGetsALightSelectedRow) {
  const Model model = feed(readyModel(120, 24), {fetched(manyRuns())});
  const std::string dark = model.View(kNow, kColor);
  EXPECT_NE(dark.find("\x1b[48;5;237m"), std::string::npos);
  EXPECT_NE(dark.find("\x1b[97m"), std::string::npos);
  style::SetBackground(style::Background::Light);
  const std::string light = model.View(kNow, kColor);
  style::SetBackground(style::Background::Unknown);
  EXPECT_NE(light.find("\x1b[48;5;253m"), std::string::npos);
  EXPECT_EQ(light.find("\x1b[48;5;237m"), std::string::npos);
  EXPECT_EQ(light.find("\x1b[97m"), std::string::npos);
}

}  // namespace
}  // namespace zelk::dashboard::testing

namespace zelk::dashboard::testing {
namespace {

// Lower than the header and the status bar: as much of the header as fits, over the status
// bar, which stays on the last row.
TEST_F(DashboardTest, BelowSixRowsTheHeaderGivesWayToTheStatusBar) {
  for (std::int64_t height = 1; height <= 5; ++height) {
    const Model model = feed(readyModel(80, height), {fetched(manyRuns())});
    const std::vector<std::string> lines = linesOf(model.View(kNow, kNoColor));
    ASSERT_EQ(static_cast<std::int64_t>(lines.size()), std::min<std::int64_t>(height, 5)) << height;
    EXPECT_TRUE(lines.back().starts_with("⟳ 15s")) << height;
    if (height > 1) {
      EXPECT_TRUE(lines.front().starts_with("╔")) << height;
    }
  }
}

}  // namespace
}  // namespace zelk::dashboard::testing
