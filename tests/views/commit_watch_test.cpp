/*
 * Pins the exact text of the commit watch: the table of runs, the one-line summary and the line
 * for a status change. Runs come from RunBuilder, whose defaults fill whatever a test does not
 * set, and ages are measured from the fixed kNow. The tables are compared character by character,
 * so a change to a column's width or padding shows up here.
 */
#include "views/commit_watch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_builder.hpp"
#include "views/table.hpp"

namespace zelk::views {
namespace {

using zelk::testing::kNow;
using zelk::testing::RunBuilder;
using zelk::testing::Stamp;

// One run per kind of duration: still counting, recorded, and unknown.
TEST(WatchTable, ShowsHowLongARunHasTakenAndWhichJobsFailed) {
  domain::PipelineRun running = RunBuilder("1").Status("running").DurationMs(0);
  // With no recorded duration, a running run shows the time since its start: 75 seconds become "1m
  // 15s".
  running.StartedAt = Stamp(kNow - std::chrono::seconds(75));
  domain::PipelineRun failed =
      RunBuilder("2").Status("failure").Provider("gitlab").Repository("acme/api-gateway-service-x");
  // Only the failed jobs are listed, in the order they have here: "lint, e2e" without build.
  failed.Jobs = {{.Name = "lint", .Status = "failure"},
                 {.Name = "build", .Status = "success"},
                 {.Name = "e2e", .Status = "failure"}};
  domain::PipelineRun cancelled = RunBuilder("3").Status("cancelled").DurationMs(0);
  // A cancelled run keeps its last column empty even though a job failed, and its duration of 0 is
  // shown as "-".
  cancelled.Jobs = {{.Name = "lint", .Status = "failure"}};
  // Even without a width limit the repository is cut to 25 characters, the last three of them
  // dots.
  EXPECT_EQ(RenderWatchTable(std::vector<domain::PipelineRun>{running, failed, cancelled}, kNow,
                             kAnyWidth, 0, false),
            "St  Src  Repository                Pipeline             Duration   Failed jobs\n"
            " ⟳   GH   acme/web                  build                1m 15s     \n"
            " ✗   GL   acme/api-gateway-servi... build                1m 30s     lint, e2e\n"
            " ⊘   GH   acme/web                  build                -          \n");
}

// A narrow terminal cuts the names first, then lets the provider and the pipeline go; the
// failed jobs stay.
TEST(WatchTable, FitsTheWidthItIsGiven) {
  domain::PipelineRun failed = RunBuilder("2").Status("failure").Repository("acme/api-gateway");
  failed.Jobs = {{.Name = "lint", .Status = "failure"}};
  EXPECT_EQ(RenderWatchTable(std::vector<domain::PipelineRun>{failed}, kNow, 60, 0, false),
            "St  Src  Repository      Pipeline     Duration   Failed jobs\n"
            " ✗   GH   acme/api-gat... build        1m 30s     lint\n");
  // At 60 columns the name had 15 characters and all columns remained; at 40 it has 13, and Src
  // and Pipeline are gone.
  EXPECT_EQ(RenderWatchTable(std::vector<domain::PipelineRun>{failed}, kNow, 40, 0, false),
            "St  Repository    Duration   Failed jobs\n"
            " ✗   acme/api-g... 1m 30s     lint\n");
}

TEST(WatchTable, RowsPastTheLimitAreCounted) {
  const std::vector<domain::PipelineRun> runs(5, RunBuilder().Status("running"));
  // The limit includes the closing line: a limit of 3 gives two runs and the count, so 5 - 2 = 3
  // are left over. The header makes it four lines.
  const std::string table = RenderWatchTable(runs, kNow, kAnyWidth, 3, false);
  EXPECT_EQ(std::ranges::count(table, '\n'), 4) << table;
  EXPECT_TRUE(table.ends_with("\n... and 3 more runs\n")) << table;
  // Five runs fit a limit of 5 exactly, so nothing is counted, just as with 0, which means no
  // limit.
  EXPECT_EQ(RenderWatchTable(runs, kNow, kAnyWidth, 5, false),
            RenderWatchTable(runs, kNow, kAnyWidth, 0, false));
}

// Success comes before failure whatever the input order. Running and queued follow the endings in
// the order they first appear, so cancelled moves ahead of running in the last case.
TEST(WatchSummary, CountsEndingsFirstThenOtherStatusesInTheirOrder) {
  struct Case {
    std::vector<std::string> statuses;
    std::string summary;
  };
  for (const Case& c : {
           Case{{}, "0 runs"},
           Case{{"success"}, "1 run: 1 success"},
           Case{{"failure", "success", "success"}, "3 runs: 2 success, 1 failure"},
           Case{{"running", "cancelled", "queued", "running"},
                "4 runs: 1 cancelled, 2 running, 1 queued"},
       }) {
    std::vector<domain::PipelineRun> runs;
    for (const std::string& status : c.statuses) runs.push_back(RunBuilder().Status(status));
    EXPECT_EQ(RenderWatchSummary(runs), c.summary);
  }
}

TEST(StatusChange, NamesTheRunAndBothStatuses) {
  const domain::PipelineRun run = RunBuilder().Status("failure").Pipeline("deploy");
  // The run already carries its new status; the old one is passed separately and printed first.
  EXPECT_EQ(RenderStatusChange("12:00:03", run, "running"),
            "12:00:03 github acme/web deploy running -> failure");
}

}  // namespace
}  // namespace zelk::views
