/*
 * Checks the lists that CalculateInsights derives from a set of runs, and the helpers NearestRank
 * and JobDurationMs on their own. Run times are counted back from the fixed kNow, so results do
 * not depend on when the tests are run. Small functions build runs that differ in the few fields a
 * case is about, and the parameterized suites send tables of such runs through one test body. In
 * the flaky and slowing tables, a case that expects no finding stops after checking for an empty
 * list, while the others compare the single entry found.
 */
#include "domain/insights.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "domain/job_time.hpp"
#include "support/run_builder.hpp"

namespace zelk::domain {
namespace {

using namespace std::chrono_literals;
using testing::Ago;
using testing::kNow;
using testing::RunBuilder;

// A run of acme/web "build" on `sha` with `status`, updated `ago` before kNow.
RunBuilder commitRun(std::string_view id, std::string_view sha, std::string_view status,
                     std::chrono::microseconds ago) {
  // Returned as a builder, not a finished run, so that a case can still change one more field, as
  // `.Pipeline("test")` and `.UpdatedAt("yesterday")` do below.
  RunBuilder run(id);
  run.CommitSha(sha).Status(status).UpdatedAgo(ago);
  return run;
}

struct FlakyCase {
  std::string name;
  std::vector<PipelineRun> runs;
  std::int64_t commits;  // 0: the pipeline is not flaky
  // This and `lastSeen` are compared only when `commits` is not 0, so cases that are not flaky
  // leave them out.
  std::int64_t runsInvolved = 0;
  std::string lastSeen = "";

  friend void PrintTo(const FlakyCase& c, std::ostream* out) { *out << c.name; }
};

class Flaky : public ::testing::TestWithParam<FlakyCase> {};

TEST_P(Flaky, CountsCommitsThatFailedThenPassed) {
  const FlakyCase& c = GetParam();
  const Insights insights = CalculateInsights(c.runs, kNow);
  if (c.commits == 0) {
    EXPECT_TRUE(insights.Flaky.empty());
    return;
  }
  // ASSERT rather than EXPECT: it leaves the test on a mismatch, before element 0 of an empty list
  // is read.
  ASSERT_EQ(insights.Flaky.size(), 1u);
  const FlakyPipeline& flaky = insights.Flaky[0];
  EXPECT_EQ(flaky.Repository, "acme/web");
  EXPECT_EQ(flaky.Pipeline, "build");
  EXPECT_EQ(flaky.Commits, c.commits);
  EXPECT_EQ(flaky.Runs, c.runsInvolved);
  EXPECT_EQ(flaky.LastSeen, c.lastSeen);
  // The text and the parsed time are separate fields and must name the same moment.
  EXPECT_EQ(flaky.LastSeenTime, ParseTimestamp(c.lastSeen));
}

// In the last case a1 fails 4h ago and passes 3h ago, and b2 fails 9h ago and passes 8h ago, so
// two commits count. All four runs of a1, even the one still running, and both of b2 make six. The
// last sighting is a1's success 3h ago: the running run is newer but no success, and c3's success
// 1h ago belongs to a commit that never failed. Each name becomes part of a test's name, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Flaky,
    ::testing::Values(
        FlakyCase{"FailureThenSuccess",
                  {commitRun("1", "a1", "failure", 2h), commitRun("2", "a1", "success", 1h)},
                  1,
                  2,
                  Ago(1h)},
        FlakyCase{"SuccessThenFailureIsNotFlaky",
                  {commitRun("1", "a1", "success", 2h), commitRun("2", "a1", "failure", 1h)},
                  0},
        FlakyCase{"RunsWithoutACommitNeverMakeItFlaky",
                  {commitRun("1", "", "failure", 2h), commitRun("2", "", "success", 1h)},
                  0},
        FlakyCase{"OtherCommitsDoNotCount",
                  {commitRun("1", "a1", "failure", 2h), commitRun("2", "b2", "success", 1h)},
                  0},
        FlakyCase{"OtherPipelinesDoNotCount",
                  {commitRun("1", "a1", "failure", 2h),
                   commitRun("2", "a1", "success", 1h).Pipeline("test")},
                  0},
        FlakyCase{"AFailureWithAnUnreadableTimeTakesNoPart",
                  {commitRun("1", "a1", "failure", 2h).UpdatedAt("yesterday"),
                   commitRun("2", "a1", "success", 1h)},
                  0},
        FlakyCase{"CancelledIsNeitherFailureNorSuccess",
                  {commitRun("1", "a1", "cancelled", 3h), commitRun("2", "a1", "success", 1h),
                   commitRun("3", "b2", "failure", 3h), commitRun("4", "b2", "cancelled", 1h)},
                  0},
        FlakyCase{"EveryRunOfAFlakyCommitIsInvolvedAndTheLastSuccessIsWhenItHappened",
                  {commitRun("1", "a1", "success", 5h), commitRun("2", "a1", "failure", 4h),
                   commitRun("3", "a1", "success", 3h), commitRun("4", "a1", "running", 10min),
                   commitRun("5", "b2", "failure", 9h), commitRun("6", "b2", "success", 8h),
                   commitRun("7", "c3", "success", 1h)},
                  2,
                  6,
                  Ago(3h)}),
    [](const auto& param) { return param.param.name; });

// Five of the runs belong to acme/web "build", and all five form the divisor, including the passed
// and the running one. "tests" counts for runs 1 and 2 only; its two failures within run 2 count
// once, which gives 2/5.
TEST(FailingJobs, CountFailedRunsInWhichTheJobFailedAsAShareOfThePipelinesRuns) {
  const std::vector<PipelineRun> runs{
      RunBuilder("1").Status("failure").Job("checkout", "success").Job("tests", "failure"),
      RunBuilder("2").Status("failure").Job("tests", "failure").Job("tests", "failure"),
      RunBuilder("3").Status("failure").Job("lint", "failure"),
      // A job that failed in a run that still passed (allowed to fail) is not counted.
      RunBuilder("4").Status("success").Job("tests", "failure"),
      RunBuilder("5").Status("running").Job("tests", "running"),
      RunBuilder("6").Repository("acme/api").Status("failure").Job("tests", "failure"),
  };
  const Insights insights = CalculateInsights(runs, kNow);
  ASSERT_EQ(insights.FailingJobs.size(), 3u);
  // Entries are ranked by the number of failed runs, not by share: 2 of 5 comes before acme/api's
  // 1 of 1.
  EXPECT_EQ(insights.FailingJobs[0], (FailingJob{.Repository = "acme/web",
                                                 .Pipeline = "build",
                                                 .Job = "tests",
                                                 .FailedRuns = 2,
                                                 .Share = 2.0 / 5}));
  // One failed run each: ties are ordered by repository, then job.
  EXPECT_EQ(insights.FailingJobs[1].Repository, "acme/api");
  EXPECT_EQ(insights.FailingJobs[1].Share, 1.0);
  EXPECT_EQ(insights.FailingJobs[2].Job, "lint");
  EXPECT_EQ(insights.FailingJobs[2].Share, 1.0 / 5);
}

// A job of `status` that ran `ms` milliseconds, ending 10 minutes before kNow.
RunBuilder jobRun(std::string_view job, std::string_view status, std::int64_t ms) {
  // The end is fixed and the start is moved back by `ms`: for 5,000 the job starts 10 minutes and
  // 5 seconds before kNow.
  RunBuilder run;
  run.Job(job, status, testing::Stamp(kNow - 10min - std::chrono::milliseconds(ms)), Ago(10min));
  return run;
}

TEST(SlowestJobs, RankByNearestRankMedianWithP95AndLeaveOutJobsWithoutATime) {
  std::vector<PipelineRun> runs;
  // The durations are out of order, so the median cannot be right by taking the middle of the
  // input.
  for (std::int64_t ms : {5'000, 1'000, 4'000, 2'000, 3'000})
    runs.push_back(jobRun("a", "success", ms));
  runs.push_back(jobRun("a", "failure", 100'000));  // failed at the end: a real duration
  // Jobs that were cancelled or are still running are left out. Were either counted, its 900,000
  // ms would replace 100,000 as the P95 of "a".
  runs.push_back(jobRun("a", "cancelled", 900'000));
  runs.push_back(jobRun("a", "running", 900'000));
  // The next three have no usable duration: a missing start, an unreadable end, and an end before
  // the start. They must not raise the run count of "a" either.
  runs.push_back(RunBuilder().Job("a", "success", "", Ago(1min)));
  runs.push_back(RunBuilder().Job("a", "success", Ago(2min), "soon"));
  runs.push_back(RunBuilder().Job("a", "success", Ago(1min), Ago(2min)));  // ends before it starts
  runs.push_back(jobRun("b", "success", 3'500));
  runs.push_back(jobRun("c", "success", 3'000));  // c ties with a on 3000 ms
  runs.push_back(RunBuilder().Job("d", "skipped", "", ""));

  const Insights insights = CalculateInsights(runs, kNow);
  ASSERT_EQ(insights.SlowestJobs.size(), 3u);
  // "b" leads with a median of 3,500 although the P95 of "a" is far higher, so the median decides
  // the rank.
  EXPECT_EQ(insights.SlowestJobs[0], (SlowJob{.Repository = "acme/web",
                                              .Pipeline = "build",
                                              .Job = "b",
                                              .MedianMs = 3'500,
                                              .P95Ms = 3'500,
                                              .Runs = 1}));
  // Six durations count for "a": 1,000 to 5,000 and the failed 100,000. The median has rank 3 (50%
  // of 6), which is 3,000; the P95 has rank 5.7 rounded up to 6, which is 100,000. The tie with
  // "c" is settled by job name.
  EXPECT_EQ(insights.SlowestJobs[1], (SlowJob{.Repository = "acme/web",
                                              .Pipeline = "build",
                                              .Job = "a",
                                              .MedianMs = 3'000,
                                              .P95Ms = 100'000,
                                              .Runs = 6}));
  EXPECT_EQ(insights.SlowestJobs[2].Job, "c");
}

// One call of NearestRank with its expected result; `values` may be in any order.
struct RankCase {
  std::vector<std::int64_t> values;
  int percent;
  std::int64_t expected;

  friend void PrintTo(const RankCase& c, std::ostream* out) {
    *out << c.values.size() << " values at " << c.percent << "%";
  }
};

class NearestRankOf : public ::testing::TestWithParam<RankCase> {};

TEST_P(NearestRankOf, IsTheValueAtTheRoundedUpRank) {
  // GetParam() is const, so the call gets a copy of the values that it may change.
  std::vector<std::int64_t> values = GetParam().values;
  EXPECT_EQ(NearestRank(values, GetParam().percent), GetParam().expected);
}

// Most lists are descending, so an answer taken by position without sorting would be wrong: rank 2
// of {4, 3, 2, 1} is 2, not 3. At 95%, 20 values give rank 19 exactly, while 21 give 19.95,
// rounded up to 20. An empty list gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestRankOf,
    ::testing::Values(
        RankCase{{}, 50, 0}, RankCase{{7}, 50, 7}, RankCase{{7}, 95, 7}, RankCase{{2, 1}, 50, 1},
        RankCase{{4, 3, 2, 1}, 50, 2}, RankCase{{5, 4, 3, 2, 1}, 50, 3},
        RankCase{{20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 95, 19},
        RankCase{
            {21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 95, 20}));

// `recent` and `baseline` are the durations of successful runs in the last day and in the six
// days before it.
std::vector<PipelineRun> durations(const std::vector<std::int64_t>& recent,
                                   const std::vector<std::int64_t>& baseline,
                                   std::string_view pipeline = "build") {
  // The ages of 2h and 72h lie well inside the two periods, so these runs do not test the borders
  // between them.
  std::vector<PipelineRun> runs;
  for (std::int64_t ms : recent)
    runs.push_back(RunBuilder().Pipeline(pipeline).DurationMs(ms).UpdatedAgo(2h));
  for (std::int64_t ms : baseline)
    runs.push_back(RunBuilder().Pipeline(pipeline).DurationMs(ms).UpdatedAgo(72h));
  return runs;
}

// Expected outcome for one set of runs; the three figures are read only when `slowing` is true.
struct SlowingCase {
  std::string name;
  std::vector<PipelineRun> runs;
  bool slowing;
  std::int64_t baselineMs = 0;
  std::int64_t recentMs = 0;
  double changePercent = 0;

  friend void PrintTo(const SlowingCase& c, std::ostream* out) { *out << c.name; }
};

class SlowingDown : public ::testing::TestWithParam<SlowingCase> {};

TEST_P(SlowingDown, ComparesTheLastDaysMedianWithTheSixDaysBefore) {
  const SlowingCase& c = GetParam();
  const Insights insights = CalculateInsights(c.runs, kNow);
  if (!c.slowing) {
    EXPECT_TRUE(insights.SlowingDown.empty());
    return;
  }
  ASSERT_EQ(insights.SlowingDown.size(), 1u);
  EXPECT_EQ(insights.SlowingDown[0].BaselineMedianMs, c.baselineMs);
  EXPECT_EQ(insights.SlowingDown[0].RecentMedianMs, c.recentMs);
  EXPECT_DOUBLE_EQ(insights.SlowingDown[0].ChangePercent, c.changePercent);
}

// Takes and returns the list by value, so calls can be nested to add several runs inside a table
// entry.
std::vector<PipelineRun> withRun(std::vector<PipelineRun> runs, PipelineRun run) {
  runs.push_back(std::move(run));
  return runs;
}

// A rise of 20% is enough, and each period needs at least three runs that count. The cases on age
// and status have only two without the added run, so the result shows whether it was counted: the
// run 169h old lies just beyond the 168h of a week, and the running and cancelled ones are
// ignored, but a failed one completes the three. In "MediansNotMeans", 300 against 200 is a rise
// of 50%, which the outlier of 9,000 does not affect.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlowingDown,
    ::testing::Values(
        SlowingCase{"ExactlyTwentyPercent", durations({120, 120, 120}, {100, 100, 100}), true, 100,
                    120, 20.0},
        SlowingCase{"JustUnderTwentyPercent", durations({119, 119, 119}, {100, 100, 100}), false},
        SlowingCase{"TwoRecentRunsAreTooFew", durations({500, 500}, {100, 100, 100}), false},
        SlowingCase{"TwoBaselineRunsAreTooFew", durations({500, 500, 500}, {100, 100}), false},
        SlowingCase{"FasterIsNotSlowing", durations({50, 50, 50}, {100, 100, 100}), false},
        SlowingCase{"MediansNotMeans", durations({100, 300, 9'000}, {100, 200, 250}), true, 200,
                    300, 50.0},
        SlowingCase{"RunsOlderThanAWeekAreNotTheBaseline",
                    withRun(durations({200, 200, 200}, {100, 100}),
                            RunBuilder().DurationMs(100).UpdatedAgo(169h)),
                    false},
        SlowingCase{"RunsStillGoingOrCancelledDoNotCount",
                    withRun(withRun(durations({200, 200}, {100, 100, 100}),
                                    RunBuilder().Status("running").DurationMs(900).UpdatedAgo(1h)),
                            RunBuilder().Status("cancelled").DurationMs(900).UpdatedAgo(1h)),
                    false},
        SlowingCase{"AFailedRunCounts",
                    withRun(durations({200, 200}, {100, 100, 100}),
                            RunBuilder().Status("failure").DurationMs(200).UpdatedAgo(1h)),
                    true, 100, 200, 100.0}),
    [](const auto& param) { return param.param.name; });

// The names are padded to two digits so that text order equals number order. The expected list is
// p00 to p09; keeping the first ten pipelines given would leave p11 to p02 instead, so sorting has
// to come before cutting.
TEST(Insights, TiesAreBrokenByNameAndEachListKeepsTen) {
  std::vector<PipelineRun> runs;
  // Twelve pipelines slowing by the same 100 %, given in reverse order of name.
  for (int i = 11; i >= 0; --i) {
    for (const PipelineRun& run :
         durations({200, 200, 200}, {100, 100, 100}, fmt::format("p{:02}", i))) {
      runs.push_back(run);
    }
  }
  const Insights insights = CalculateInsights(runs, kNow);
  ASSERT_EQ(insights.SlowingDown.size(), kInsightsListLength);
  for (std::size_t i = 0; i < insights.SlowingDown.size(); ++i) {
    EXPECT_EQ(insights.SlowingDown[i].Pipeline, fmt::format("p{:02}", i));
  }
}

// A default-constructed Insights is the expected value, so no list may gain an entry when there is
// nothing to count.
TEST(Insights, OfNoRunsAreEmpty) {
  EXPECT_EQ(CalculateInsights(std::vector<PipelineRun>{}, kNow), Insights{});
}

// A start equal to the end is a real duration of 0, whereas a missing or unreadable time, or an
// end before the start, gives no value. Callers can therefore tell an instant job from one of
// unknown length. Fractions of a second are kept: 10:00:00 to 10:01:01.5 is 61,500 ms.
TEST(JobDuration, RunsFromTheStartToTheLastUpdate) {
  EXPECT_EQ(JobDurationMs(
                Job{.StartedAt = "2026-06-15T10:00:00Z", .UpdatedAt = "2026-06-15T10:01:01.5Z"}),
            61'500);
  EXPECT_EQ(
      JobDurationMs(Job{.StartedAt = "2026-06-15T10:00:00Z", .UpdatedAt = "2026-06-15T10:00:00Z"}),
      0);
  EXPECT_EQ(JobDurationMs(Job{.StartedAt = "", .UpdatedAt = "2026-06-15T10:00:00Z"}), std::nullopt);
  EXPECT_EQ(JobDurationMs(Job{.StartedAt = "2026-06-15T10:00:00Z", .UpdatedAt = "later"}),
            std::nullopt);
  EXPECT_EQ(
      JobDurationMs(Job{.StartedAt = "2026-06-15T10:00:01Z", .UpdatedAt = "2026-06-15T10:00:00Z"}),
      std::nullopt);
}

}  // namespace
}  // namespace zelk::domain
