// The dashboard's Insights screen and the detail's job table as a user sees them in a
// terminal: at 80x24, where both are taller than the window and scroll, and at 120x40.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dashboard_e2e.hpp"
#include "style/width.hpp"
#include "wire/records_json.hpp"

namespace zelk::dashboard::e2e {
namespace {

using zelk::testing::Stamp;

// acme/web's tests failed on commit c1 in "unit", then passed on it; the first run listed is
// that failure, with its jobs in time.
std::vector<domain::PipelineRun> flakyRuns() {
  // One instant for every time, so that each duration comes out whole.
  const TimePoint now = std::chrono::floor<std::chrono::seconds>(Now());
  const auto ago = [now](std::chrono::microseconds before) { return Stamp(now - before); };
  return {RunBuilder("201")
              .Pipeline("test")
              .CommitSha("c1")
              .Status("failure")
              .StartedAt(ago(50min))
              .UpdatedAgo(40min, now)
              .DurationMs(600'000)
              .Job("checkout", "success", ago(50min), ago(48min))
              .Job("unit", "failure", ago(48min), ago(40min))
              .Job("deploy", "skipped"),
          RunBuilder("202")
              .Pipeline("test")
              .CommitSha("c1")
              .Status("success")
              .UpdatedAgo(10min, now)
              .Job("checkout", "success", ago(20min), ago(18min))
              .Job("unit", "success", ago(18min), ago(10min))};
}

class DashboardInsightsTest : public DashboardE2ETest,
                              public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    DashboardE2ETest::SetUp();
    server_.SetFixture("/v1/runs", 200,
                       R"({"data":)" + wire::ToJson(flakyRuns(), wire::JsonLayout::Compact) + "}");
  }

  // The header box is on top and the status bar is the last row drawn.
  static void expectFramed(PtyTerminal& term) {
    std::vector<std::string> rows = term.Rows();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows.front().starts_with("╔")) << term.Screen();
    EXPECT_TRUE(rows.back().starts_with("⟳ ")) << term.Screen();
  }

  // Scrolls down a line at a time until `text` shows.
  static bool scrollTo(PtyTerminal& term, std::string_view text) {
    for (int i = 0; i < 40; ++i) {
      if (term.WaitForText(text, 100ms)) return true;
      term.Send("j");
    }
    return false;
  }
};

TEST_P(DashboardInsightsTest, InsightsScreenShowsEachSection) {
  const auto [rows, cols] = GetParam();
  auto term = startDashboard(rows, cols);
  ASSERT_TRUE(term);
  term->Send("i");
  ASSERT_TRUE(term->WaitForText("Flaky pipelines")) << term->Screen();
  EXPECT_TRUE(term->Shows("acme/web/test")) << term->Screen();
  EXPECT_TRUE(term->Shows("i:insights")) << term->Screen();
  expectFramed(*term);
  for (const char* section : {"Failing jobs", "Slowest jobs", "Slowing down", "[esc] back"}) {
    EXPECT_TRUE(scrollTo(*term, section)) << section << "\n" << term->Screen();
  }
  EXPECT_TRUE(term->Shows("No pipeline got 20% slower")) << term->Screen();
  expectFramed(*term);
  term->Send("\x1b");
  ASSERT_TRUE(term->WaitForText("Total: 2")) << term->Screen();
  term->Send("q");
  ASSERT_TRUE(term->WaitExit().has_value());
}

TEST_P(DashboardInsightsTest, DetailShowsTheJobsInTime) {
  const auto [rows, cols] = GetParam();
  auto term = startDashboard(rows, cols);
  ASSERT_TRUE(term);
  term->Send("\r");
  ASSERT_TRUE(term->WaitForText("URL:")) << term->Screen();
  ASSERT_TRUE(scrollTo(*term, "Job timeline")) << term->Screen();
  ASSERT_TRUE(scrollTo(*term, "deploy   -")) << term->Screen();
  const std::vector<std::string> screen = term->Rows();
  const auto row = [&](std::string_view start) {
    for (const std::string& line : screen) {
      if (line.starts_with(start)) return line;
    }
    return std::string();
  };
  EXPECT_TRUE(row("    ✓   checkout 2m         +0s        █").size() > 0) << term->Screen();
  EXPECT_TRUE(row("    ✗   unit     8m         +2m").ends_with("█")) << term->Screen();
  EXPECT_EQ(row("    ⊘   deploy"), "    ⊘   deploy   -          -") << term->Screen();
  // The bars reach to the window's edge at most, and further across a wider one.
  EXPECT_GT(style::DisplayWidth(row("    ✗   unit")), cols - 10) << term->Screen();
  expectFramed(*term);
  term->Send("q");
  ASSERT_TRUE(term->WaitExit().has_value());
}

INSTANTIATE_TEST_SUITE_P(Windows, DashboardInsightsTest,
                         ::testing::Values(std::pair{24, 80}, std::pair{40, 120}),
                         [](const auto& param) {
                           return fmt::format("{}x{}", param.param.second, param.param.first);
                         });

}  // namespace
}  // namespace zelk::dashboard::e2e
