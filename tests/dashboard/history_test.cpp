/*
 * Checks how appendHistory merges a fetched list of runs into the history held so far. A table of
 * cases compares the resulting keys and their order. Single tests then look at what keys can't
 * show: which copy of a run survives, whether the history shares the fetched list's memory and
 * when it lets that memory go. The last test chains sixty merges and compares each result with
 * copyingMerge, a plain reference that copies every run.
 */
#include "dashboard/history.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dashboard_fixture.hpp"

namespace zelk::dashboard::testing {
namespace {

// The greatest age a run may reach in the history, 7 x 24 hours. A run updated exactly this long
// ago still stays; one second more drops it.
constexpr std::chrono::seconds kWeek = 168h;

// One merge: the runs already held, the runs fetched and the keys expected afterwards. Both the
// order of the expected keys and their repeats count.
struct MergeCase {
  std::string name;
  std::vector<domain::PipelineRun> history;
  std::vector<domain::PipelineRun> fetched;
  std::vector<std::string> expectedKeys;
};

// GoogleTest finds this overload by argument lookup and prints the name when a case fails, instead
// of the bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

// Every fetched run is taken whatever its age, so one merge into an empty history holds
// exactly these runs.
RunHistory historyOf(std::vector<domain::PipelineRun> runs) {
  return appendHistory(RunHistory{}, listOf(std::move(runs)), kNow);
}

class AppendHistoryTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(AppendHistoryTest, MergesFetchedRunsBeforeTheRemainingHistory) {
  const MergeCase& c = GetParam();
  // The history is itself built by a merge that takes runs of any age, so the age rule first meets
  // those runs in the outer merge, the one under test.
  EXPECT_EQ(keysOf(appendHistory(historyOf(c.history), listOf(c.fetched), kNow)), c.expectedKeys);
}

// The repository is part of the key, so run 1 of acme/api has the key github:acme/api:1 and
// doesn't replace this one.
const std::string k1 = "github:acme/web:1";
const std::string k2 = "github:acme/web:2";
const std::string k3 = "github:acme/web:3";

// Fetched runs come first, then what is left of the history in its old order. With 1, 2, 3 held
// and 2, 9 fetched, the result starts with 2, 9, skips the old 2 and ends with 1, 3. Age and
// unreadable times count only against held runs: run 9, updated "yesterday", stays because it was
// just fetched.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendHistoryTest,
    ::testing::Values(
        MergeCase{"EmptyHistoryTakesTheFetchedListInOrder",
                  {},
                  {RunBuilder("3"), RunBuilder("1"), RunBuilder("2")},
                  {k3, k1, k2}},
        MergeCase{"EmptyFetchKeepsTheWeek", {RunBuilder("1"), RunBuilder("2")}, {}, {k1, k2}},
        MergeCase{"FetchedCopyReplacesTheOlderOneInFetchOrder",
                  {RunBuilder("1"), RunBuilder("2"), RunBuilder("3")},
                  {RunBuilder("2"), RunBuilder("9")},
                  {k2, "github:acme/web:9", k1, k3}},
        MergeCase{"RepeatedKeyInTheFetchKeepsBothCopies",
                  {RunBuilder("1")},
                  {RunBuilder("1"), RunBuilder("1")},
                  {k1, k1}},
        MergeCase{"HistoryOlderThanSevenDaysIsDropped",
                  {RunBuilder("1").Status("success").UpdatedAgo(kWeek + 1s),
                   RunBuilder("2").Status("success").UpdatedAgo(kWeek)},
                  {},
                  {k2}},
        MergeCase{"FetchedRunsStayWhateverTheirAge",
                  {},
                  {RunBuilder("1").Status("success").UpdatedAgo(30 * 24h)},
                  {k1}},
        MergeCase{"UnreadableTimesAreDroppedFromTheHistory",
                  {RunBuilder("1").UpdatedAt(""), RunBuilder("2").UpdatedAt("2026-06-15 11:00"),
                   RunBuilder("3")},
                  {RunBuilder("9").UpdatedAt("yesterday")},
                  {"github:acme/web:9", k3}},
        MergeCase{"SameIdInAnotherRepositoryIsAnotherRun",
                  {RunBuilder("1").Status("success").UpdatedAgo(1h).Repository("acme/api")},
                  {RunBuilder("1")},
                  {k1, "github:acme/api:1"}}),
    [](const auto& tested) { return tested.param.name; });

TEST(AppendHistory, KeepsTheNewlyFetchedCopyOfARunAndLeavesTheOldHistoryAsItWas) {
  const RunHistory history =
      historyOf({RunBuilder("1").Status("running"), RunBuilder("2").Status("running")});
  // Run 1 is in both lists with different statuses, so its status tells which copy was taken.
  const RunHistory merged =
      appendHistory(history, listOf({RunBuilder("1").Status("failure")}), kNow);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged.Runs()[0].Status, "failure");
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history.Runs()[0].Status, "running");
}

TEST(AppendHistory, PointsIntoTheFetchedListInsteadOfCopyingIt) {
  const domain::RunList first = listOf({RunBuilder("1"), RunBuilder("2")});
  const domain::RunList second = listOf({RunBuilder("2"), RunBuilder("3")});
  // The inner history is a temporary that is gone after this statement, so the merged one has to
  // hold on to the first list's runs by itself.
  const RunHistory merged = appendHistory(appendHistory(RunHistory{}, first, kNow), second, kNow);
  ASSERT_EQ(keysOf(merged), (std::vector<std::string>{k2, k3, k1}));
  // Comparing addresses rather than values proves sharing, since a copied run would be equal but
  // live elsewhere.
  EXPECT_EQ(&merged.Runs()[0], &(*second)[0]);
  EXPECT_EQ(&merged.Runs()[1], &(*second)[1]);
  EXPECT_EQ(&merged.Runs()[2], &(*first)[0]) << "half of the first list is still shown";
}

// Decoded runs point into their response; the few runs left of an old list are copied with
// texts of their own, so that the history lets that response go.
TEST(AppendHistory, RunsCopiedOutOfAnOldListKeepNoResponseAlive) {
  auto response = std::make_shared<const std::string>("acme/api");
  const std::weak_ptr<const std::string> watch = response;
  std::vector<domain::PipelineRun> old;
  for (const char* id : {"0", "1", "2", "3"}) {
    domain::PipelineRun run = RunBuilder(id);
    // Borrow makes the text point into the response's bytes, and the pointer stored next to it
    // keeps those bytes alive for as long as the run exists.
    run.Repository = domain::Text::Borrow(*response);
    run.Storage.Bytes = response;
    old.push_back(run);
  }
  RunHistory history = appendHistory(RunHistory{}, listOf(std::move(old)), kNow);
  response.reset();
  // With the local pointer reset, only the runs in the history still own the response. Without
  // this check the later one could pass for the wrong reason.
  ASSERT_FALSE(watch.expired());

  const auto fresh = [](const char* id) { return RunBuilder(id).Repository("acme/api").Build(); };
  // Only run 0 of the four old runs is left, a quarter of its list, where the test above keeps
  // sharing at a half. It comes after the three fetched runs, at index 3.
  history = appendHistory(history, listOf({fresh("1"), fresh("2"), fresh("3")}), kNow);
  ASSERT_EQ(history.size(), 4u);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(history.Runs()[3].ID, "0");
  // The response is gone by now, so this text can be read only because the copied run has its own.
  EXPECT_EQ(history.Runs()[3].Repository, "acme/api");
}

// The straightforward merge, copying every run, that the shared history must match.
std::vector<domain::PipelineRun> copyingMerge(const std::vector<domain::PipelineRun>& history,
                                              const std::vector<domain::PipelineRun>& fetched,
                                              TimePoint now) {
  // Starting from the whole fetched list keeps its repeated keys, while the loop below adds a held
  // run only if its key isn't there yet.
  std::vector<domain::PipelineRun> merged = fetched;
  std::vector<std::string> keys = keysOf(fetched);
  for (const domain::PipelineRun& run : history) {
    if (run.UpdatedAtTime() < now - kWeek) continue;
    if (std::find(keys.begin(), keys.end(), run.Key()) != keys.end()) continue;
    // Recording the key also removes repeats within the history: of two held copies, the first one
    // stays.
    keys.push_back(run.Key());
    merged.push_back(run);
  }
  return merged;
}

// A service that returns only its latest runs: each fetch drops a few older runs, which stay
// in the history, and changes some statuses, while the clock moves past the week's edge.
// After every merge the history must equal the copying merge run by run, and the fetched
// lists it still keeps alive must hold no more than twice the runs it shows.
TEST(AppendHistory, SharedHistoryMatchesACopyingMergeAndReleasesEmptiedLists) {
  constexpr int kFetches = 60;
  constexpr int kShown = 12;
  std::vector<domain::PipelineRun> expected;
  RunHistory history;
  std::vector<std::weak_ptr<const std::vector<domain::PipelineRun>>> fetchedLists;
  for (int fetch = 0; fetch < kFetches; ++fetch) {
    const TimePoint now = kNow + std::chrono::hours(4 * fetch);
    std::vector<domain::PipelineRun> runs;
    // Fetch 0 returns runs 0 to 11 and fetch 1 runs 3 to 14, so each step leaves three runs to the
    // history alone.
    for (int id = 3 * fetch; id < 3 * fetch + kShown; ++id) {
      domain::PipelineRun run =
          RunBuilder(std::to_string(id)).Status((id + fetch) % 4 == 0 ? "failure" : "success");
      // Run n is updated n hours after kNow while the clock moves four hours a fetch. At fetch 42
      // the limit reaches run 0 exactly, which stays; at fetch 43 runs 0 to 3 are too old.
      run.UpdatedAt = Stamp(kNow + std::chrono::hours(id));
      runs.push_back(run);
    }
    if (fetch % 5 == 0) runs.push_back(runs.front());  // a repeated key now and then
    const domain::RunList fetched = listOf(runs);
    // Weak pointers watch the lists without keeping them alive, so the count below sees what the
    // history has released.
    fetchedLists.push_back(fetched);

    expected = copyingMerge(expected, runs, now);
    history = appendHistory(history, fetched, now);

    ASSERT_EQ(history.size(), expected.size()) << "fetch " << fetch;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(history.Runs()[i], expected[i]) << "fetch " << fetch << ", run " << i;
    }
    std::size_t keptAlive = 0;
    for (const auto& list : fetchedLists) {
      // A list counts with its full size even if the history shows just one of its runs, because
      // the whole vector stays in memory.
      if (auto alive = list.lock()) keptAlive += alive->size();
    }
    EXPECT_LE(keptAlive, 2 * history.size()) << "fetch " << fetch;
  }
}

}  // namespace
}  // namespace zelk::dashboard::testing
