/*
 * Covers the path of a failed run from detection to display. DetectNewFailures compares two
 * fetches and turns newly failed runs into summaries, NotificationText words them for an
 * announcement, FailureSummary24h picks the recent ones out of a full list, and
 * RenderNotifications lays summaries out as a screen. Times are relative to the fixed kNow, so
 * ages and the edge of the window come out exact.
 */
#include "views/failures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "style/palette.hpp"
#include "support/run_builder.hpp"
#include "support/styled_text.hpp"

namespace zelk::views {
namespace {

using namespace std::chrono_literals;
using zelk::testing::kNow;
using zelk::testing::RunBuilder;

// Reduces summaries to their run IDs, keeping order and duplicates, so that a comparison checks
// both.
std::vector<std::string> ids(const std::vector<FailureSummary>& failures) {
  std::vector<std::string> out;
  for (const FailureSummary& f : failures) out.push_back(f.RunID);
  return out;
}

// Each case gives the current runs, the previous ones and the IDs expected in the order of the
// current list. A run is reported if its status is exactly "failure" now and the same run was not
// failed before. The provider is part of what makes a run the same, so ID 1 on gitlab is new even
// if ID 1 on github had failed. Duplicates in the current list are not merged.
TEST(DetectNewFailures, ReportsRunsThatAreFailedNowButWereNotBefore) {
  struct Case {
    std::string name;
    std::vector<domain::PipelineRun> current;
    std::vector<domain::PipelineRun> previous;
    std::vector<std::string> expected;
  } cases[] = {
      {"EmptyPreviousReportsEveryFailure",
       {RunBuilder("1").Repository("a").Status("failure"),
        RunBuilder("2").Repository("a").Status("success"),
        RunBuilder("3").Repository("b").Status("failure")},
       {},
       {"1", "3"}},
      {"StillFailedIsNotRepeated",
       {RunBuilder("1").Repository("a").Status("failure")},
       {RunBuilder("1").Repository("a").Status("failure")},
       {}},
      {"RunningToFailure",
       {RunBuilder("1").Repository("a").Status("failure")},
       {RunBuilder("1").Repository("a").Status("running")},
       {"1"}},
      {"NewKey",
       {RunBuilder("2").Repository("a").Status("failure")},
       {RunBuilder("1").Repository("a").Status("failure")},
       {"2"}},
      {"OtherProviderIsAnotherRun",
       {RunBuilder("1").Repository("a").Status("failure").Provider("gitlab")},
       {RunBuilder("1").Repository("a").Status("failure").Provider("github")},
       {"1"}},
      {"OnlyExactFailureCounts",
       {RunBuilder("1").Repository("a").Status("Failure"),
        RunBuilder("2").Repository("a").Status("cancelled")},
       {},
       {}},
      {"DuplicateNewKeysBothReported",
       {RunBuilder("7").Repository("a").Status("failure"),
        RunBuilder("7").Repository("a").Status("failure")},
       {RunBuilder("7").Repository("a").Status("success")},
       {"7", "7"}},
  };
  for (const Case& c : cases) {
    // The case name is printed on a mismatch, as the loop goes on through the remaining cases.
    EXPECT_EQ(ids(DetectNewFailures(c.current, c.previous)), c.expected) << c.name;
  }
}

// Only the directly preceding list matters. The first failure is forgotten once the run has been
// seen as a success, so the third list reports it again.
TEST(DetectNewFailures, FailureAfterRecoveryIsReportedAgain) {
  std::vector<domain::PipelineRun> first = {RunBuilder().Repository("a").Status("failure")};
  std::vector<domain::PipelineRun> second = {RunBuilder().Repository("a").Status("success")};
  std::vector<domain::PipelineRun> third = {RunBuilder().Repository("a").Status("failure")};
  EXPECT_TRUE(DetectNewFailures(second, first).empty());
  EXPECT_EQ(DetectNewFailures(third, second).size(), 1u);
}

TEST(DetectNewFailures, SummarisesTheRun) {
  domain::PipelineRun run = RunBuilder().Repository("acme/web").Status("failure").UpdatedAgo(3min);
  run.URL = "https://ci.example/1";
  domain::PipelineRun unreadable =
      RunBuilder().Repository("acme/api").Status("failure").UpdatedAt("yesterday");
  auto failures = DetectNewFailures(std::vector<domain::PipelineRun>{run, unreadable}, {});
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0], (FailureSummary{.Repository = "acme/web",
                                         .Workflow = "build",
                                         .RunID = "101",
                                         .FailedAt = kNow - 3min,
                                         .URL = "https://ci.example/1"}));
  EXPECT_EQ(failures[1].FailedAt, ZeroTime);
}

TEST(NotifyFailures, ComposesTheAnnouncementAndShowsNothing) {
  FailureSummary web{.Repository = "web", .Workflow = "build"};
  // No failures give no text at all, a single one is named, and several are only counted, so three
  // equal entries read "3 pipelines failed".
  EXPECT_EQ(NotificationText({}), std::nullopt);
  EXPECT_EQ(NotificationText({web}), "web: build");
  EXPECT_EQ(NotificationText({web, web, web}), "3 pipelines failed");
  for (const auto& failures :
       {std::vector<FailureSummary>{}, std::vector{web}, std::vector{web, web}}) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both streams are captured around the call, since stray output would disturb a screen that is
    // being drawn. Each capture has to be ended by its GetCaptured call before the next round can
    // begin.
    NotifyFailures(failures);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

// The window is open at its far end: an age of exactly 24 hours is out, one microsecond less is
// in. A time in the future counts as recent, while a missing time leaves the failure out. Other
// statuses are dropped however recent they are.
TEST(FailureSummary24h, KeepsFailuresStrictlyInsideTheWindow) {
  std::vector<domain::PipelineRun> runs = {
      RunBuilder("exactly-24h").Repository("a").Status("failure").UpdatedAgo(24h),
      RunBuilder("inside").Repository("a").Status("failure").UpdatedAgo(23h + 59min),
      RunBuilder("no-time").Repository("a").Status("failure").UpdatedAt(""),
      RunBuilder("success").Repository("a").Status("success").UpdatedAgo(1min),
      RunBuilder("cancelled").Repository("a").Status("cancelled").UpdatedAgo(1min),
      RunBuilder("just-inside").Repository("a").Status("failure").UpdatedAgo(24h - 1us),
      RunBuilder("future").Repository("a").Status("failure").UpdatedAgo(-5min),
      RunBuilder("recent").Repository("a").Status("failure").UpdatedAgo(3h),
  };
  auto recent = FailureSummary24h(runs, kNow);
  // The order is that of the input, not of time: "inside", almost a day old, stays ahead of
  // "recent".
  EXPECT_EQ(ids(recent), (std::vector<std::string>{"inside", "just-inside", "future", "recent"}));
  EXPECT_EQ(recent.back().FailedAt, kNow - 3h);
}

TEST(RenderNotifications, GroupsByRepositoryInOrderOfFirstAppearance) {
  constexpr bool color = false;
  // The two api entries are kept apart by web, so the output shows that they are gathered under
  // the first one's place and keep their own order.
  std::vector<FailureSummary> failures = {
      {.Repository = "api", .Workflow = "test", .FailedAt = kNow - 5min},
      {.Repository = "web", .Workflow = "build", .FailedAt = kNow - 2h},
      {.Repository = "api", .Workflow = "lint", .FailedAt = kNow - 3h},
  };
  // The total counts failures, not repositories: 3 is made up of 2 for api and 1 for web. The last
  // line has no newline after it.
  EXPECT_EQ(RenderNotifications(failures, kNow, color),
            "  Failures (last 24 hours)\n"
            "\n"
            "    ✗ 3 failure(s)\n"
            "\n"
            "    api (2)\n"
            "      ✗ test  5m ago\n"
            "      ✗ lint  3h ago\n"
            "\n"
            "    web (1)\n"
            "      ✗ build  2h ago\n"
            "\n"
            "  [esc] back");
}

// Names are compared exactly, so "Web" and "web" each get a heading with a count of 1. A failure
// at kNow itself has the age "0s ago".
TEST(RenderNotifications, RepositoriesDifferingInCaseAreSeparateGroups) {
  constexpr bool color = false;
  std::string text = RenderNotifications({{.Repository = "Web", .Workflow = "a", .FailedAt = kNow},
                                          {.Repository = "web", .Workflow = "b", .FailedAt = kNow}},
                                         kNow, color);
  EXPECT_NE(text.find("    ✗ 2 failure(s)\n\n    Web (1)\n      ✗ a  0s ago\n\n    web (1)\n"),
            std::string::npos)
      << text;
}

TEST(RenderNotifications, EmptyListSaysSoInGreen) {
  constexpr bool color = true;
  // The indent lies inside the styled text and the newlines outside it, so no colour runs across a
  // line break. With nothing to count, the total line is missing.
  EXPECT_EQ(RenderNotifications({}, kNow, color),
            style::SectionTitle.Render("  Failures (last 24 hours)", color) + "\n\n" +
                style::StatusSuccess.Render("    No failures in the last 24 hours", color) + "\n" +
                style::Muted.Render("  [esc] back", color));
}

}  // namespace
}  // namespace zelk::views
