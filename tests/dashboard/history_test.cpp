#include "dashboard/history.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dashboard_fixture.hpp"

namespace zelk::dashboard::testing {
namespace {

constexpr std::chrono::seconds kWeek = 168h;

domain::PipelineRun withStatus(domain::PipelineRun run, std::string status) {
  run.Status = std::move(status);
  return run;
}

domain::PipelineRun withUpdatedAt(domain::PipelineRun run, std::string updatedAt) {
  run.UpdatedAt = std::move(updatedAt);
  return run;
}

struct MergeCase {
  std::string name;
  std::vector<domain::PipelineRun> history;
  std::vector<domain::PipelineRun> fetched;
  std::vector<std::string> expectedKeys;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class AppendHistoryTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(AppendHistoryTest, MergesFetchedRunsBeforeTheRemainingHistory) {
  const MergeCase& c = GetParam();
  EXPECT_EQ(keysOf(appendHistory(c.history, c.fetched, fixedNow())), c.expectedKeys);
}

const std::string k1 = "github:acme/web:1";
const std::string k2 = "github:acme/web:2";
const std::string k3 = "github:acme/web:3";

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendHistoryTest,
    ::testing::Values(
        MergeCase{"EmptyHistoryTakesTheFetchedListInOrder",
                  {},
                  {makeRun("3"), makeRun("1"), makeRun("2")},
                  {k3, k1, k2}},
        MergeCase{"EmptyFetchKeepsTheWeek", {makeRun("1"), makeRun("2")}, {}, {k1, k2}},
        MergeCase{"FetchedCopyReplacesTheOlderOneInFetchOrder",
                  {makeRun("1"), makeRun("2"), makeRun("3")},
                  {makeRun("2"), makeRun("9")},
                  {k2, "github:acme/web:9", k1, k3}},
        MergeCase{"RepeatedKeyInTheFetchKeepsBothCopies",
                  {makeRun("1")},
                  {makeRun("1"), makeRun("1")},
                  {k1, k1}},
        MergeCase{"HistoryOlderThanSevenDaysIsDropped",
                  {makeRun("1", "success", kWeek + 1s), makeRun("2", "success", kWeek)},
                  {},
                  {k2}},
        MergeCase{"FetchedRunsStayWhateverTheirAge", {}, {makeRun("1", "success", 30 * 24h)}, {k1}},
        MergeCase{"UnreadableTimesAreDroppedFromTheHistory",
                  {withUpdatedAt(makeRun("1"), ""), withUpdatedAt(makeRun("2"), "2026-06-15 11:00"),
                   makeRun("3")},
                  {withUpdatedAt(makeRun("9"), "yesterday")},
                  {"github:acme/web:9", k3}},
        MergeCase{"SameIdInAnotherRepositoryIsAnotherRun",
                  {makeRun("1", "success", 1h, "acme/api")},
                  {makeRun("1")},
                  {k1, "github:acme/api:1"}}),
    [](const auto& tested) { return tested.param.name; });

TEST(AppendHistory, KeepsTheNewlyFetchedCopyOfARun) {
  std::vector<domain::PipelineRun> history{makeRun("1", "running")};
  std::vector<domain::PipelineRun> merged =
      appendHistory(history, {withStatus(makeRun("1"), "failure")}, fixedNow());
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].Status, "failure");
  EXPECT_EQ(history[0].Status, "running");
}

}  // namespace
}  // namespace zelk::dashboard::testing
