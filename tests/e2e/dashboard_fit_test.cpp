// `zelk dashboard` in the 80×24 terminal most terminals open with: the whole frame on screen,
// every column and figure whole, true key hints, and loading shown as loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dashboard_e2e.hpp"
#include "style/width.hpp"

namespace zelk::dashboard::e2e {
namespace {

class DashboardFitTest : public DashboardE2ETest {
 protected:
  void SetUp() override {
    // The base starts the server and sets its own three runs, so it has to go first; the 40 runs
    // then replace them before any dashboard starts.
    DashboardE2ETest::SetUp();
    std::vector<domain::PipelineRun> runs;
    // Forty runs go through these eight words five times: 30 succeed, 5 fail and 5 are running.
    // Running ones aren't rated, and 30 / 35 is 85.7, shown as 85 because the fraction is cut, not
    // rounded.
    const char* statuses[] = {"success", "success", "success", "failure",
                              "success", "success", "success", "running"};
    for (int i = 0; i < 40; ++i) {
      domain::PipelineRun run = RunBuilder(std::to_string(100 + i))
                                    .Status(statuses[i % 8])
                                    .UpdatedAgo(std::chrono::minutes(3 + i), Now())
                                    .Repository("acme/payments-service-api");
      run.Pipeline = "integration-tests";
      run.Branch = "feature/checkout";
      runs.push_back(run);
    }
    server_.SetFixture("/v1/runs", 200, testing::runsBody(runs));
  }
};

bool lastRowIsTheStatusBar(PtyTerminal& term) {
  const std::vector<std::string> rows = term.Rows();
  // The size is tested first, so back() is never called on an empty list.
  return rows.size() == 24 && rows.back().starts_with("⟳ ") &&
         rows.back().ends_with("q:quit  ?:help");
}

TEST_F(DashboardFitTest, AtEightyByTwentyFourEverythingShowsWhole) {
  auto term = startDashboard(24, 80);
  ASSERT_TRUE(term);
  ASSERT_TRUE(term->WaitUntil(lastRowIsTheStatusBar)) << term->Screen();
  const std::vector<std::string> rows = term->Rows();
  EXPECT_TRUE(rows[0].starts_with("╔")) << term->Screen();
  // 30 of 35 decided runs succeeded: 85 %, whole.
  EXPECT_TRUE(term->Shows("Success rate: 85%")) << term->Screen();
  EXPECT_TRUE(term->Shows("Age")) << term->Screen();
  EXPECT_TRUE(term->Shows(" 3m ago")) << term->Screen();
  // Width is counted in terminal columns, since a box character takes three bytes in UTF-8 but one
  // column.
  for (const std::string& row : rows) EXPECT_LE(style::DisplayWidth(row), 80) << row;

  term->Send("\r");
  ASSERT_TRUE(term->WaitForText("esc:back  o:open  r:refresh  q:quit  ?:help")) << term->Screen();
  EXPECT_FALSE(term->Shows("t:trends")) << "t does nothing on the detail screen";
  term->Send("q");
  ASSERT_TRUE(term->WaitExit());
}

TEST_F(DashboardFitTest, WithTheServiceStoppedTheStatusBarStays) {
  auto term = startDashboard(24, 80);
  ASSERT_TRUE(term);
  // Stopped only after the first answer is shown, so the refresh forced with r is the one that
  // fails.
  server_.Stop();
  term->Send("r");
  ASSERT_TRUE(term->WaitUntil(
      [](PtyTerminal& t) {
        return t.Rows().size() > 1 &&
               t.Rows()[1].find("Pipeline Dashboard  ") != std::string::npos &&
               t.Rows()[1].find("…") != std::string::npos;
      },
      10s))
      << term->Screen();
  // The box still closes on its third row, so the long title was cut with an ellipsis and not
  // wrapped onto another row.
  EXPECT_TRUE(term->Rows()[2].starts_with("╚")) << term->Screen();
  EXPECT_TRUE(lastRowIsTheStatusBar(*term)) << term->Screen();
}

TEST_F(DashboardFitTest, BeforeTheFirstAnswerItSaysLoading) {
  // Queued before the start so that it delays the first fetch by 1.5 seconds.
  server_.PushFault("/v1/runs", mock::Fault{.Delay = 1500ms});
  std::string error;
  // startDashboard isn't used because it returns only once the answer is on screen, when the
  // loading text would be gone.
  auto term = PtyTerminal::Start(command({"dashboard"}, 24, 80), &error);
  ASSERT_TRUE(term) << error;
  ASSERT_TRUE(term->WaitForText("Loading runs...")) << term->Screen();
  EXPECT_FALSE(term->Shows("No pipeline runs found")) << term->Screen();
  EXPECT_TRUE(term->WaitForText("Total: 40", 5s)) << term->Screen();
  EXPECT_FALSE(term->Shows("Loading runs...")) << term->Screen();
}

}  // namespace
}  // namespace zelk::dashboard::e2e
