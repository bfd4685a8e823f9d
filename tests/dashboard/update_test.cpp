/*
 * Drives the dashboard's Model through its messages and checks the state and the command that come
 * back. Update takes a message and a clock time and returns the next model with a command; feed
 * chains several messages, while effectsOf runs a command and collects its answers and timers. A
 * fetch goes through the fixture's client to its server, whose request log shows how often the
 * model really asked. An answer changes a model only when it is fed back, so a test can hold a
 * fetch open by not feeding its answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dashboard_fixture.hpp"

namespace zelk::dashboard::testing {
namespace {

using UpdateTest = DashboardTest;

TEST_F(UpdateTest, NewStartsLoadingWithTheCountdownInWholeSeconds) {
  Model model = New(client, 30s);
  // describe puts the main fields into one string, so a single comparison catches a change in any
  // of them.
  EXPECT_EQ(describe(model),
            "view=0 idx=0 size=0x0 countdown=30 loading=true ready=false err=- runs=0 "
            "history=0 dora=false costs=false perf=false");
  // Part seconds are cut off, not rounded: 15.9 s counts down from 15.
  EXPECT_EQ(New(client, 15900ms).countdown, 15);
}

TEST_F(UpdateTest, InitFetchesTheLastSevenDaysAndStartsOneTimer) {
  server.SetFixture("/v1/runs", 200, runsBody({RunBuilder("1"), RunBuilder("2")}));
  // Running the command makes the request, so the log checked at the end holds exactly this one
  // fetch.
  Effects effects = effectsOf(New(client, 15s).Init());
  EXPECT_EQ(effects.timers, 1);
  ASSERT_EQ(effects.count<fetchRunsMsg>(), 1);
  const auto& answer = std::any_cast<const fetchRunsMsg&>(effects.answers[0]);
  EXPECT_FALSE(answer.err.has_value());
  EXPECT_EQ(keysOf(*answer.runs), keysOf({RunBuilder("1"), RunBuilder("2")}));
  EXPECT_EQ(requestTargets(), std::vector<std::string>{"/v1/runs?periodDays=7"});
}

TEST_F(UpdateTest, FailedFetchAnswersWithTheErrorAndAnEmptyList) {
  server.SetFixture("/v1/runs", 503, R"({"error":{"code":"unavailable","message":"down"}})");
  Effects effects = effectsOf(New(client, 15s).fetchRuns());
  ASSERT_EQ(effects.count<fetchRunsMsg>(), 1);
  const auto& answer = std::any_cast<const fetchRunsMsg&>(effects.answers[0]);
  ASSERT_TRUE(answer.err.has_value());
  EXPECT_NE(answer.err->Text().find("down"), std::string::npos) << answer.err->Text();
  // A failed fetch still carries a list, empty but not null, so code that reads the answer can
  // dereference it.
  ASSERT_NE(answer.runs, nullptr);
  EXPECT_TRUE(answer.runs->empty());
}

TEST_F(UpdateTest, TickFiresOneTickMessageAfterOneSecond) {
  // The command does not sleep; it returns an instruction with the delay and the message to send,
  // so the test can look at both without waiting a second.
  term::Msg timer = Model::tick()();
  const auto* instruction = std::any_cast<term::TimerMsg>(&timer);
  ASSERT_NE(instruction, nullptr);
  EXPECT_EQ(instruction->After, 1000ms);
  term::Msg fired = instruction->Fire();
  EXPECT_NE(std::any_cast<tickMsg>(&fired), nullptr);
}

TEST_F(UpdateTest, WindowSizeMakesTheModelReady) {
  // Neither an answer nor a tick makes the model ready; only a window size does.
  Model model = feed(New(client, 15s), {fetched({RunBuilder("1")}), tickMsg{}});
  EXPECT_FALSE(model.ready);
  model = feed(model, {term::WindowSizeMsg{100, 30}});
  EXPECT_TRUE(model.ready);
  EXPECT_EQ(model.width, 100);
  EXPECT_EQ(model.height, 30);
}

TEST_F(UpdateTest, UnknownMessagesChangeNothing) {
  Model model = feed(readyModel(), {fetched({RunBuilder("1")})});
  // The paste is text for a prompt that is not open, and the others are an int, a string and an
  // empty message. The "q" and "r" inside them must not act as the keys of the same name.
  for (const term::Msg& msg :
       {term::Msg(term::PasteMsg{"q"}), term::Msg(42), term::Msg(std::string("r")), term::Msg()}) {
    auto [next, cmd] = model.Update(msg, kNow);
    EXPECT_EQ(describe(next), describe(model));
    EXPECT_FALSE(cmd);
  }
}

// The countdown runs N..1, the tick that reaches 0 starts a fetch, further ticks wait at 0
// without another fetch, and the answer sets it back to N. The timer chain never breaks.
TEST_F(UpdateTest, CountdownCycleStartsOneFetchAndHoldsAtZeroUntilTheAnswer) {
  server.SetFixture("/v1/runs", 200, runsBody({RunBuilder("1")}));
  Model model = feed(New(client, 3s), {fetched({RunBuilder("1")})});
  ASSERT_FALSE(model.loading);

  struct Step {
    std::int64_t countdown;
    bool loading;
    int fetches;
  };
  // Counted from 3: two plain ticks, the tick that reaches 0 and fetches, then two that wait. Each
  // row gives the state after that tick and the fetches which that tick alone started.
  const std::vector<Step> expected{
      {2, false, 0}, {1, false, 0}, {0, true, 1}, {0, true, 0}, {0, true, 0}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    auto [next, cmd] = model.Update(tickMsg{}, kNow);
    // The fetch runs here, but its answer is not fed to the model, so the model stays loading for
    // the later ticks.
    Effects effects = effectsOf(cmd);
    EXPECT_EQ(next.countdown, expected[i].countdown) << "tick " << i + 1;
    EXPECT_EQ(next.loading, expected[i].loading) << "tick " << i + 1;
    EXPECT_EQ(effects.count<fetchRunsMsg>(), expected[i].fetches) << "tick " << i + 1;
    // Every tick has to ask for the next one, even while a fetch is open; a tick without a timer
    // would stop the countdown for good.
    EXPECT_EQ(effects.timers, 1) << "tick " << i + 1;
    model = next;
  }
  EXPECT_EQ(server.Requests().size(), 1u);

  model = feed(model, {fetched({RunBuilder("1")})});
  EXPECT_EQ(model.countdown, 3);
  EXPECT_FALSE(model.loading);
}

TEST_F(UpdateTest, FirstFetchOutstandingBlocksTicksFromFetchingAgain) {
  // A new model is already loading, so the tick from 1 to 0 finds a fetch outstanding and starts
  // only the next timer.
  Model model = New(client, 1s);
  auto [next, cmd] = model.Update(tickMsg{}, kNow);
  Effects effects = effectsOf(cmd);
  EXPECT_EQ(next.countdown, 0);
  EXPECT_EQ(effects.timers, 1);
  EXPECT_TRUE(effects.answers.empty());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateTest, RefreshKeyFetchesAtOnceUnlessAFetchIsOutstanding) {
  // The answer ends the first load, and two ticks take the countdown from 15 to 13, so the reset
  // to 15 below can be seen.
  Model idle = feed(New(client, 15s), {fetched({RunBuilder("1")}), tickMsg{}, tickMsg{}});
  ASSERT_EQ(idle.countdown, 13);
  auto [refreshing, cmd] = idle.Update(term::KeyMsg{"r"}, kNow);
  EXPECT_TRUE(refreshing.loading);
  EXPECT_EQ(refreshing.countdown, 15);
  Effects effects = effectsOf(cmd);
  // The running timer chain goes on after a refresh; a second timer would start a second chain and
  // make the countdown run twice as fast.
  EXPECT_EQ(effects.timers, 0);
  EXPECT_EQ(effects.count<fetchRunsMsg>(), 1);

  // The first refresh is still open, so the second "r" changes nothing and returns no command.
  auto [again, none] = refreshing.Update(term::KeyMsg{"r"}, kNow);
  EXPECT_EQ(describe(again), describe(refreshing));
  EXPECT_FALSE(none);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UpdateTest, FailedFetchKeepsTheListsAndShowsTheErrorUntilAFetchSucceeds) {
  // Two answers make the history differ from the latest list, and two ticks take the countdown off
  // 15, so each check below has something to detect.
  Model good = feed(readyModel(),
                    {fetched({RunBuilder("1")}), fetched({RunBuilder("2")}), tickMsg{}, tickMsg{}});
  Model failed = feed(good, {fetchFailed("executing request: connection refused")});
  // These compare pointers: the failed answer must leave the very same list objects in place,
  // although it carries an empty list of its own.
  EXPECT_EQ(failed.runs, good.runs);
  EXPECT_EQ(failed.runHistory, good.runHistory);
  EXPECT_FALSE(failed.loading);
  EXPECT_EQ(failed.countdown, 15);
  EXPECT_NE(failed.View(kNow, kNoColor).find("connection refused"), std::string::npos);

  Model recovered = feed(failed, {fetched({RunBuilder("3")})});
  EXPECT_FALSE(recovered.err.has_value());
  EXPECT_EQ(recovered.View(kNow, kNoColor).find("connection refused"), std::string::npos);
  EXPECT_EQ(keysOf(*recovered.runs), keysOf({RunBuilder("3")}));
}

// One refresh: the run at index selected of before is followed into after, where the selection
// should be at index expected.
struct FollowCase {
  std::string name;
  std::vector<std::string> before;
  std::int64_t selected;
  std::vector<std::string> after;
  std::int64_t expected;
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class SelectionTest : public DashboardTest, public ::testing::WithParamInterface<FollowCase> {};

std::vector<domain::PipelineRun> runsWithIds(const std::vector<std::string>& ids) {
  std::vector<domain::PipelineRun> runs;
  for (const std::string& id : ids) runs.push_back(RunBuilder(id));
  return runs;
}

TEST_P(SelectionTest, SelectionFollowsItsRunAcrossRefreshes) {
  const FollowCase& c = GetParam();
  Model model = feed(readyModel(), {fetched(runsWithIds(c.before))});
  // Set directly, so a case can start from any row without pressing keys.
  model.selectedIdx = c.selected;
  model = feed(model, {fetched(runsWithIds(c.after))});
  EXPECT_EQ(model.selectedIdx, c.expected);
}

// A run is followed by its identity: "b" at index 1 is found at index 3 once "x" and "y" arrive
// above it. When the run is gone the index stays, limited to the list: 3 becomes 1 in a list of
// two and 2 becomes 0 in an empty one, while index 1 stays 1 and now points at "c".
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionTest,
    ::testing::Values(
        FollowCase{"NewRunsAboveMoveItDown", {"a", "b", "c"}, 1, {"x", "y", "a", "b", "c"}, 3},
        FollowCase{"RunsDroppedAboveMoveItUp", {"a", "b", "c"}, 2, {"c", "d"}, 0},
        FollowCase{"GoneRunClampsToTheLastRun", {"a", "b", "c", "d"}, 3, {"a", "b"}, 1},
        FollowCase{"GoneRunInsideTheListKeepsItsPosition", {"a", "b", "c"}, 1, {"a", "c", "d"}, 1},
        FollowCase{"EmptyListClampsToZero", {"a", "b", "c"}, 2, {}, 0},
        FollowCase{"FromAnEmptyListStaysAtZero", {}, 0, {"a", "b"}, 0}),
    [](const auto& tested) { return tested.param.name; });

TEST_F(UpdateTest, NewFailuresAreAnnouncedOnlyAgainstAPreviousNonEmptyList) {
  std::vector<std::vector<std::string>> announced;
  Model model = readyModel();
  // Records each call, even one with no failures, so the tests can tell an empty announcement from
  // none at all.
  model.notify = [&](const std::vector<views::FailureSummary>& failures) {
    std::vector<std::string> ids;
    for (const auto& f : failures) ids.push_back(f.RunID);
    announced.push_back(ids);
  };
  using Ids = std::vector<std::string>;
  model = feed(model,
               {fetched({RunBuilder("1").Status("failure"), RunBuilder("2").Status("running")})});
  EXPECT_TRUE(announced.empty()) << "the first list is not news";

  model = feed(model,
               {fetched({RunBuilder("1").Status("failure"), RunBuilder("2").Status("failure")})});
  // Run 1 had failed in the previous list as well, so only run 2, which went from running to
  // failure, is new.
  EXPECT_EQ(announced, (std::vector<Ids>{{"2"}}));

  model = feed(model, {fetchFailed("boom")});
  EXPECT_EQ(announced.size(), 1u) << "a failed fetch compares nothing";

  model = feed(model, {fetched({})});
  // The previous list had runs, so the comparison takes place and the callback is called with
  // nothing to report.
  EXPECT_EQ(announced, (std::vector<Ids>{{"2"}, {}}));

  model = feed(model, {fetched({RunBuilder("3").Status("failure")})});
  EXPECT_EQ(announced.size(), 2u) << "nothing to compare with after an empty list";

  model = feed(model,
               {fetched({RunBuilder("3").Status("failure"), RunBuilder("4").Status("failure")})});
  // Run 3 is in the previous list as a failure, so only run 4 is announced.
  EXPECT_EQ(announced.back(), Ids{"4"});
}

TEST_F(UpdateTest, FetchMovesTheListsAndMergesTheHistory) {
  Model model =
      feed(readyModel(), {fetched({RunBuilder("1"), RunBuilder("2")}), fetched({RunBuilder("3")})});
  EXPECT_EQ(keysOf(*model.runs), keysOf({RunBuilder("3")}));
  // The latest list is replaced, but the history keeps the earlier runs behind the new one.
  EXPECT_EQ(keysOf(*model.runHistory), keysOf({RunBuilder("3"), RunBuilder("1"), RunBuilder("2")}));
}

TEST_F(UpdateTest, FetchAnswerBringsTheHistoryMergedOnTheWorkerThread) {
  // The worker merges at the real clock, so the runs are recent by that clock.
  domain::PipelineRun old = RunBuilder("1");
  old.UpdatedAt = Stamp(Now() - 1min);
  server.SetFixture("/v1/runs", 200, runsBody({RunBuilder("2"), RunBuilder("3")}));
  Model model = feed(readyModel(), {fetched({old, RunBuilder("2")})});

  Effects effects = effectsOf(model.fetchRuns());
  ASSERT_EQ(effects.count<fetchRunsMsg>(), 1);
  const auto& answer = std::any_cast<const fetchRunsMsg&>(effects.answers[0]);
  // The answer names the history it was merged into, which lets the model tell whether that merge
  // still fits what it holds.
  EXPECT_EQ(answer.mergedInto, model.runHistory);

  Model next = feed(model, {answer});
  // The same pointer, so the model took over the worker's list instead of merging again.
  EXPECT_EQ(next.runHistory, answer.mergedHistory);
  // Run 2 is both in the held history and in the answer, yet appears once.
  EXPECT_EQ(keysOf(*next.runHistory), keysOf({RunBuilder("2"), RunBuilder("3"), old}));
}

TEST_F(UpdateTest, AnswerMergedIntoAHistoryTheModelNoLongerHoldsIsMergedAgain) {
  Model start = feed(readyModel(), {fetched({RunBuilder("1")})});
  // Merged into the history that held only run 1; by the time it is fed, the model has taken in
  // run 2 as well.
  fetchRunsMsg late = fetchRunsAnswer({RunBuilder("3")}, start.runHistory, kNow);
  Model model = feed(start, {fetched({RunBuilder("2")}), late});
  // Taking over the late merge would lose run 2, so the model has to merge run 3 into the history
  // it holds now.
  EXPECT_NE(model.runHistory, late.mergedHistory);
  EXPECT_EQ(keysOf(*model.runHistory), keysOf({RunBuilder("3"), RunBuilder("2"), RunBuilder("1")}));
}

TEST_F(UpdateTest, MetricsAnswersAreStoredOnlyWithoutAnError) {
  auto dora = std::make_shared<const domain::DORAMetrics>();
  auto costs = std::make_shared<const domain::CostMetrics>();
  auto perf = std::make_shared<const domain::PerformanceMetrics>();
  Model model = readyModel();
  Model failed =
      feed(model, {fetchDORAMsg{.err = Error("boom")}, fetchCostsMsg{.err = Error("boom")},
                   fetchPerformanceMsg{.err = Error("boom")}});
  // The description covers the error and whether each of the three metrics is present, so a failed
  // answer must leave all of them as they were.
  EXPECT_EQ(describe(failed), describe(model));

  Model stored = feed(model, {fetchDORAMsg{.metrics = dora}, fetchCostsMsg{.metrics = costs},
                              fetchPerformanceMsg{.metrics = perf}});
  // Compared as pointers: the model keeps the object from the message.
  EXPECT_EQ(stored.doraMetrics, dora);
  EXPECT_EQ(stored.costMetrics, costs);
  EXPECT_EQ(stored.perfMetrics, perf);
  EXPECT_FALSE(stored.err.has_value()) << "metrics errors never reach the header";
}

}  // namespace
}  // namespace zelk::dashboard::testing
