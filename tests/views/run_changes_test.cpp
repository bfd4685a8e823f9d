// The lines "zelk run --watch" writes between two fetches of a run.
#include "views/run_changes.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "support/run_builder.hpp"

namespace zelk::views {
namespace {

using zelk::testing::RunBuilder;

// Every run gets the id 7, which is why the expected run lines all begin with "run 7:". The
// builder converts to the run on return.
domain::PipelineRun run(std::string_view status, domain::JobList jobs) {
  return RunBuilder("7").Status(status).Jobs(std::move(jobs));
}

// An empty previous stands for the first fetch, when there is nothing to compare with. The
// expected lines are in order, the run before its jobs.
struct ChangeCase {
  std::string name;
  std::optional<domain::PipelineRun> previous;
  domain::PipelineRun current;
  std::vector<std::string> lines;
};

class RunChanges : public ::testing::TestWithParam<ChangeCase> {};

// The optional becomes a plain pointer, null on the first fetch. It points into the test's own
// parameter, which outlives the call.
TEST_P(RunChanges, NameEachStatusThatChanged) {
  const ChangeCase& c = GetParam();
  EXPECT_EQ(RenderRunChanges(c.previous ? &*c.previous : nullptr, c.current), c.lines);
}

// On the first fetch even a job with an empty status is named, as "job test: ", because the job
// itself is new. Later a line appears only for a status that moved: in the third case build stays
// at success and is left out. In the last case the run's status is unchanged, so there is no run
// line, and lint is the sole job without a counterpart. The case name becomes part of the test
// name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Fetches, RunChanges,
    ::testing::Values(ChangeCase{"FirstFetchNamesEverything",
                                 std::nullopt,
                                 run("running",
                                     {{.Name = "build", .Status = "running"}, {.Name = "test"}}),
                                 {"run 7: running", "job build: running", "job test: "}},
                      ChangeCase{"NothingChanged",
                                 run("running", {{.Name = "build", .Status = "running"}}),
                                 run("running", {{.Name = "build", .Status = "running"}}),
                                 {}},
                      ChangeCase{"OnlyTheJobThatMoved",
                                 run("running", {{.Name = "build", .Status = "success"},
                                                 {.Name = "test", .Status = "running"}}),
                                 run("failure", {{.Name = "build", .Status = "success"},
                                                 {.Name = "test", .Status = "failure"}}),
                                 {"run 7: failure", "job test: failure"}},
                      // Jobs are matched by name, wherever the service lists them.
                      ChangeCase{"ReorderedAndNewJobs",
                                 run("running", {{.Name = "build", .Status = "success"},
                                                 {.Name = "test", .Status = "running"}}),
                                 run("running", {{.Name = "test", .Status = "running"},
                                                 {.Name = "lint", .Status = "pending"},
                                                 {.Name = "build", .Status = "success"}}),
                                 {"job lint: pending"}}),
    [](const ::testing::TestParamInfo<ChangeCase>& param) { return param.param.name; });

}  // namespace
}  // namespace zelk::views
