#include "views/job_table.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "style/width.hpp"
#include "support/run_builder.hpp"

namespace zelk::views {
namespace {

using namespace std::chrono_literals;
using testing::Ago;
using testing::RunBuilder;

constexpr bool kNoColor = false;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A run of 10 minutes: setup for the first 2, tests from 2 to 10.
RunBuilder tenMinuteRun() {
  RunBuilder run;
  run.StartedAt(Ago(20min))
      .DurationMs(600'000)
      .Job("setup", "success", Ago(20min), Ago(18min))
      .Job("tests", "success", Ago(18min), Ago(10min));
  return run;
}

TEST(JobTable, BarsShowWhenEachJobRanScaledToTheWidth) {
  for (std::int64_t width : {60, 80, 120, 200}) {
    SCOPED_TRACE(width);
    const std::vector<std::string> lines = linesOf(RenderJobTable(tenMinuteRun(), width, kNoColor));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "  Job timeline");
    EXPECT_EQ(lines[1], "    St  Job   Duration   Start      When");
    // The bars start at column 36 and share the rest of the width: setup the first fifth
    // (to the cell where it ended, rounded up), tests from the cell where it began (rounded
    // down) to the right edge.
    const std::int64_t cells = width - 36;
    EXPECT_EQ(
        lines[2], "    ✓   setup 2m         +0s        " + [&] {
          std::string bar;
          for (std::int64_t i = 0; i < (cells + 4) / 5; ++i) bar += "█";
          return bar;
        }());
    EXPECT_EQ(style::DisplayWidth(lines[3]), width);
    EXPECT_TRUE(lines[3].starts_with("    ✓   tests 8m         +2m        " +
                                     std::string(static_cast<std::size_t>(cells / 5), ' ') + "█"));
  }
}

TEST(JobTable, WithoutTheRunsStartTheFirstJobsStartIsTheOrigin) {
  RunBuilder run;
  run.DurationMs(0)
      .Job("late", "success", Ago(5min), Ago(4min))
      .Job("early", "success", Ago(6min), Ago(5min));
  const std::vector<std::string> lines = linesOf(RenderJobTable(run, 80, kNoColor));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[2].starts_with("    ✓   late  1m         +1m        ")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with("    ✓   early 1m         +0s        █")) << lines[3];
}

TEST(JobTable, JobsWhoseTimesDoNotReadShowDashesAndNoBar) {
  RunBuilder run = tenMinuteRun();
  run.Job("unknown", "success", "soon", "")
      .Job("queued-job", "queued")
      .Job("a-job-name-much-longer-than-thirty-bytes", "running", Ago(10min), Ago(10min));
  const std::vector<std::string> lines = linesOf(RenderJobTable(run, 80, kNoColor));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4], "    ✓   unknown                        -          -");
  EXPECT_EQ(lines[5], "    ⋯   queued-job                     -          -");
  // A name is cut to 30 bytes; a job that has just started gets one cell at its place.
  EXPECT_TRUE(lines[6].starts_with("    ⟳   a-job-name-much-longer-than... -          +10m       "))
      << lines[6];
  EXPECT_TRUE(lines[6].ends_with("█")) << lines[6];
}

TEST(JobTable, IsEmptyForARunWithoutJobs) {
  EXPECT_EQ(RenderJobTable(RunBuilder(), 80, kNoColor), "");
}

}  // namespace
}  // namespace zelk::views
