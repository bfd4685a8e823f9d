// What the user sees and does in `zelk dashboard`: the first screen, the countdown and the
// automatic refresh, moving between screens, a failing service and a resized window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dashboard_e2e.hpp"

namespace zelk::dashboard::e2e {
namespace {

using DashboardScreenTest = DashboardE2ETest;

// Code points, which is what the emulator's columns hold for this text.
std::size_t columns(const std::string& row) {
  // UTF-8 continuation bytes look like 10xxxxxx, so the mask 0xC0 leaves 0x80 for them and they
  // are not counted. "│" takes three bytes and adds one column.
  return static_cast<std::size_t>(
      std::count_if(row.begin(), row.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST_F(DashboardScreenTest, ShowsTheRunsAndRefreshesWhenTheCountdownRunsOut) {
  auto term = startDashboard();
  ASSERT_TRUE(term);
  EXPECT_TRUE(term->AltScreen());
  EXPECT_FALSE(term->CursorVisible());
  for (const char* text : {"Pipeline Dashboard", "Total: 3  │  Running: 1  │  Succeeded: 1",
                           "St  Src  Repository", "acme/web", "acme/api", "acme/docs"}) {
    EXPECT_TRUE(term->Shows(text)) << text << "\n" << term->Screen();
  }
  // Waiting for the last second of the countdown means the first answer is already drawn, so the
  // fixture set next can only be served by a later fetch.
  EXPECT_TRUE(term->WaitForText("⟳ 1s")) << term->Screen();

  std::vector<domain::PipelineRun> more = threeRuns();
  more.insert(
      more.begin(),
      RunBuilder("104").Status("queued").UpdatedAgo(10s, Now()).Repository("acme/new-service"));
  // No key is sent after this, so the fourth run can reach the screen only through the automatic
  // refresh.
  server_.SetFixture("/v1/runs", 200, testing::runsBody(more));
  EXPECT_TRUE(term->WaitForText("acme/new-service", 6s)) << term->Screen();
  EXPECT_TRUE(term->Shows("Total: 4")) << term->Screen();
  // The countdown had already reached 1s, so a higher figure can only come from a restart.
  EXPECT_TRUE(term->WaitForText("⟳ 2s")) << "the answer restarts the countdown";

  const std::vector<std::string> runRequests = targetsOf("/v1/");
  // A lower bound, because another countdown may run out before the requests are read.
  EXPECT_GE(runRequests.size(), 2u);
  for (const std::string& target : runRequests) EXPECT_EQ(target, "/v1/runs?periodDays=7");
  // This searches everything ever written to the terminal, so a key that was drawn and then
  // overwritten would be found too.
  EXPECT_EQ(term->Output().find(kSecretKey), std::string::npos);
}

TEST_F(DashboardScreenTest, RefreshesReuseOneConnection) {
  auto term = startDashboard();
  ASSERT_TRUE(term);
  // The first fetch belongs to the start, so the first "r" waits for a total of two. The
  // comparison is >= because an automatic refresh may add a request of its own, and the refresh
  // note must be gone before the next key is sent.
  for (std::size_t fetches = 2; fetches <= 5; ++fetches) {
    term->Send("r");
    ASSERT_TRUE(term->WaitUntil([&](PtyTerminal& t) {
      return targetsOf("/v1/runs").size() >= fetches && !t.Shows("(refreshing...)");
    })) << term->Screen();
  }
  EXPECT_EQ(server_.Connections(), 1u);
  term->Send("q");
  ASSERT_TRUE(term->WaitExit().has_value());
}

TEST_F(DashboardScreenTest, KeysMoveBetweenTheScreens) {
  auto term = startDashboard();
  ASSERT_TRUE(term);
  struct Step {
    std::string keys;
    std::string shown;
  };
  // The steps build on each other: escape must lead back to the list before the next key means
  // anything. "1" comes twice so that the request count after the loop can tell a kept report from
  // one fetched again.
  const std::vector<Step> steps{
      {"j\r", "URL:"},  // the detail of the second run
      {"\x1b", "Total: 3"}, {"t", "Success Rates"},
      {"\x1b", "Total: 3"}, {"n", "Failures (last 24 hours)"},
      {"\x1b", "Total: 3"}, {"1", "Deployment Frequency:"},
      {"\x1b", "Total: 3"}, {"1", "Deployment Frequency:"},
  };
  for (const Step& step : steps) {
    term->Send(step.keys);
    ASSERT_TRUE(term->WaitForText(step.shown)) << step.shown << "\n" << term->Screen();
    if (step.shown == "URL:") {
      // "j" moves down one row from the first, so the address must be that of index 1.
      EXPECT_TRUE(term->Shows(threeRuns()[1].URL)) << term->Screen();
    }
    if (step.shown == "Failures (last 24 hours)") {
      EXPECT_TRUE(term->Shows("acme/api (1)")) << term->Screen();
    }
  }
  EXPECT_EQ(targetsOf("/v1/metrics/"), std::vector<std::string>{"/v1/metrics/dora?periodDays=30"})
      << "the report is fetched on the first visit only";
  term->Send("q");
  ASSERT_TRUE(term->WaitExit().has_value());
}

TEST_F(DashboardScreenTest, ServiceErrorStaysInTheHeaderUntilAFetchSucceeds) {
  // The fault is queued before the program starts, so the first fetch meets it and a later one
  // gets the fixture.
  server_.PushFault(
      "/v1/runs",
      mock::Fault{.Status = 503,
                  .Body = R"({"error":{"code":"unavailable","message":"maintenance window"}})"});
  std::string error;
  auto term = PtyTerminal::Start(command({"dashboard"}), &error);
  ASSERT_TRUE(term) << error;
  ASSERT_TRUE(term->WaitForText("maintenance window")) << term->Screen();
  // No answer with runs yet: still loading, not an empty list.
  EXPECT_TRUE(term->Shows("Loading runs...")) << term->Screen();
  EXPECT_FALSE(term->Shows("No pipeline runs found")) << term->Screen();
  // No key is pressed here either; the six seconds leave room for the countdown and the fetch
  // after it.
  ASSERT_TRUE(term->WaitForText("Total: 3", 6s)) << term->Screen();
  EXPECT_FALSE(term->Shows("maintenance window")) << term->Screen();
}

// A pause of an hour is not waited: the error shows at once, and "r" asks again.
TEST_F(DashboardScreenTest, ARateLimitLongerThanAMinuteShowsAtOnceAndRFetchesAgain) {
  server_.PushFault("/v1/runs", mock::Fault{.Status = 429, .Headers = {{"retry-after", "3600"}}});
  std::string error;
  auto term = PtyTerminal::Start(command({"dashboard"}), &error);
  ASSERT_TRUE(term) << error;
  ASSERT_TRUE(term->WaitForText("(retry after 3600s)", 3s)) << term->Screen();
  // Without the refresh note the fetch has ended, rather than sitting out the 3600 seconds.
  EXPECT_FALSE(term->Shows("(refreshing...)")) << term->Screen();
  term->Send("r");
  ASSERT_TRUE(term->WaitForText("Total: 3", 3s)) << term->Screen();
  EXPECT_FALSE(term->Shows("retry after")) << term->Screen();
}

TEST_F(DashboardScreenTest, ResizeRedrawsForTheNewWindow) {
  // At 24 rows the table has room for 14 of the 25 runs, which leaves 11. Ten more rows of window
  // give ten more runs, 24, which leaves 1.
  std::vector<domain::PipelineRun> runs;
  for (int i = 1; i <= 25; ++i)
    runs.push_back(RunBuilder(std::to_string(i))
                       .Status("success")
                       .UpdatedAgo(5min, Now())
                       .Repository("acme/web"));
  server_.SetFixture("/v1/runs", 200, testing::runsBody(runs));
  auto term = startDashboard(24, 100);
  ASSERT_TRUE(term);
  EXPECT_TRUE(term->WaitForText("... and 11 more runs")) << term->Screen();

  term->Resize(34, 120);
  ASSERT_TRUE(term->WaitForText("... and 1 more runs")) << term->Screen();
  // The key reminder sits at the right edge of the wider window.
  EXPECT_TRUE(term->WaitUntil([](PtyTerminal& t) {
    for (const std::string& row : t.Rows()) {
      // Both conditions are needed: the reminder alone could still be on a row drawn for the old
      // width of 100.
      if (row.ends_with("q:quit  ?:help") && columns(row) == 120) return true;
    }
    return false;
  })) << term->Screen();
}

}  // namespace
}  // namespace zelk::dashboard::e2e
