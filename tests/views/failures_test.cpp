#include "views/failures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "style/color_scope.hpp"
#include "style/palette.hpp"
#include "views/fixtures.hpp"

namespace zelk::views {
namespace {

using namespace std::chrono_literals;
using zelk::testing::Ago;
using zelk::testing::ColorScope;
using zelk::testing::kNow;
using zelk::testing::MakeRun;

domain::PipelineRun withId(domain::PipelineRun run, std::string id,
                           std::string provider = "github") {
  run.ID = std::move(id);
  run.Provider = std::move(provider);
  return run;
}

std::vector<std::string> ids(const std::vector<FailureSummary>& failures) {
  std::vector<std::string> out;
  for (const FailureSummary& f : failures) out.push_back(f.RunID);
  return out;
}

TEST(DetectNewFailures, ReportsRunsThatAreFailedNowButWereNotBefore) {
  struct Case {
    std::string name;
    std::vector<domain::PipelineRun> current;
    std::vector<domain::PipelineRun> previous;
    std::vector<std::string> expected;
  } cases[] = {
      {"EmptyPreviousReportsEveryFailure",
       {withId(MakeRun("a", "failure"), "1"), withId(MakeRun("a", "success"), "2"),
        withId(MakeRun("b", "failure"), "3")},
       {},
       {"1", "3"}},
      {"StillFailedIsNotRepeated",
       {withId(MakeRun("a", "failure"), "1")},
       {withId(MakeRun("a", "failure"), "1")},
       {}},
      {"RunningToFailure",
       {withId(MakeRun("a", "failure"), "1")},
       {withId(MakeRun("a", "running"), "1")},
       {"1"}},
      {"NewKey",
       {withId(MakeRun("a", "failure"), "2")},
       {withId(MakeRun("a", "failure"), "1")},
       {"2"}},
      {"OtherProviderIsAnotherRun",
       {withId(MakeRun("a", "failure"), "1", "gitlab")},
       {withId(MakeRun("a", "failure"), "1", "github")},
       {"1"}},
      {"OnlyExactFailureCounts",
       {withId(MakeRun("a", "Failure"), "1"), withId(MakeRun("a", "cancelled"), "2")},
       {},
       {}},
      {"DuplicateNewKeysBothReported",
       {withId(MakeRun("a", "failure"), "7"), withId(MakeRun("a", "failure"), "7")},
       {withId(MakeRun("a", "success"), "7")},
       {"7", "7"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(DetectNewFailures(c.current, c.previous)), c.expected) << c.name;
  }
}

TEST(DetectNewFailures, FailureAfterRecoveryIsReportedAgain) {
  std::vector<domain::PipelineRun> first = {MakeRun("a", "failure")};
  std::vector<domain::PipelineRun> second = {MakeRun("a", "success")};
  std::vector<domain::PipelineRun> third = {MakeRun("a", "failure")};
  EXPECT_TRUE(DetectNewFailures(second, first).empty());
  EXPECT_EQ(DetectNewFailures(third, second).size(), 1u);
}

TEST(DetectNewFailures, SummarisesTheRun) {
  domain::PipelineRun run = MakeRun("acme/web", "failure", Ago(3min));
  run.URL = "https://ci.example/1";
  domain::PipelineRun unreadable = MakeRun("acme/api", "failure", "yesterday");
  auto failures = DetectNewFailures({run, unreadable}, {});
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
  EXPECT_EQ(NotificationText({}), std::nullopt);
  EXPECT_EQ(NotificationText({web}), "web: build");
  EXPECT_EQ(NotificationText({web, web, web}), "3 pipelines failed");
  for (const auto& failures :
       {std::vector<FailureSummary>{}, std::vector{web}, std::vector{web, web}}) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    NotifyFailures(failures);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

TEST(FailureSummary24h, KeepsFailuresStrictlyInsideTheWindow) {
  std::vector<domain::PipelineRun> runs = {
      withId(MakeRun("a", "failure", Ago(24h)), "exactly-24h"),
      withId(MakeRun("a", "failure", Ago(23h + 59min)), "inside"),
      withId(MakeRun("a", "failure", ""), "no-time"),
      withId(MakeRun("a", "success", Ago(1min)), "success"),
      withId(MakeRun("a", "cancelled", Ago(1min)), "cancelled"),
      withId(MakeRun("a", "failure", Ago(24h - 1us)), "just-inside"),
      withId(MakeRun("a", "failure", Ago(-5min)), "future"),
      withId(MakeRun("a", "failure", Ago(3h)), "recent"),
  };
  auto recent = FailureSummary24h(runs, kNow);
  EXPECT_EQ(ids(recent), (std::vector<std::string>{"inside", "just-inside", "future", "recent"}));
  EXPECT_EQ(recent.back().FailedAt, kNow - 3h);
}

TEST(RenderNotifications, GroupsByRepositoryInOrderOfFirstAppearance) {
  ColorScope color(false);
  std::vector<FailureSummary> failures = {
      {.Repository = "api", .Workflow = "test", .FailedAt = kNow - 5min},
      {.Repository = "web", .Workflow = "build", .FailedAt = kNow - 2h},
      {.Repository = "api", .Workflow = "lint", .FailedAt = kNow - 3h},
  };
  EXPECT_EQ(RenderNotifications(failures, kNow),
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

TEST(RenderNotifications, RepositoriesDifferingInCaseAreSeparateGroups) {
  ColorScope color(false);
  std::string text = RenderNotifications({{.Repository = "Web", .Workflow = "a", .FailedAt = kNow},
                                          {.Repository = "web", .Workflow = "b", .FailedAt = kNow}},
                                         kNow);
  EXPECT_NE(text.find("    ✗ 2 failure(s)\n\n    Web (1)\n      ✗ a  0s ago\n\n    web (1)\n"),
            std::string::npos)
      << text;
}

TEST(RenderNotifications, EmptyListSaysSoInGreen) {
  ColorScope color(true);
  EXPECT_EQ(RenderNotifications({}, kNow),
            style::SectionTitle.Render("  Failures (last 24 hours)") + "\n\n" +
                style::StatusSuccess.Render("    No failures in the last 24 hours") + "\n" +
                style::Muted.Render("  [esc] back"));
}

}  // namespace
}  // namespace zelk::views
