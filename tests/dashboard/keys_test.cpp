/*
 * Checks what key presses do to the dashboard's model, by calling Update with a key and looking at
 * the model and command it returns. A table of cases covers screen, selection and command for many
 * keys, with each result folded into one line of text. Further tests follow the analysis reports
 * through a mock server, from the first fetch over its failure to reuse, and watch which run pages
 * get opened. A command does its work only when effectsOf runs it, so a test has to run it and
 * feed its answers back to see their effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dashboard_fixture.hpp"

namespace zelk::dashboard::testing {
namespace {

// What a command does, in one word: "none", "quit", "runs", "dora", "costs" or "perf".
std::string commandKind(const term::Cmd& cmd) {
  // Running the command yields its answers, and their message types tell which fetch it was.
  Effects effects = effectsOf(cmd);
  if (effects.quit) return "quit";
  // Exactly one answer is asked for, so a command that fetched the same thing twice ends up as
  // "unexpected".
  if (effects.count<fetchRunsMsg>() == 1) return "runs";
  if (effects.count<fetchDORAMsg>() == 1) return "dora";
  if (effects.count<fetchCostsMsg>() == 1) return "costs";
  if (effects.count<fetchPerformanceMsg>() == 1) return "perf";
  // A command that only starts a timer is "unexpected" too, so "none" means that nothing at all
  // happened.
  return effects.answers.empty() && effects.timers == 0 ? "none" : "unexpected";
}

// What a key did, in one line: the screen, the selected run and the command, as "detail@1 runs".
std::string outcome(const Step& step) {
  // The names are indexed by the number of the ViewMode, so they must stay in its order, and a new
  // screen needs its name at the matching place.
  static constexpr const char* kScreens[] = {"table", "detail", "trends", "notifications",
                                             "dora",  "costs",  "perf",   "insights"};
  const auto& [next, cmd] = step;
  return fmt::format("{}@{} {}", kScreens[static_cast<int>(next.currentView)], next.selectedIdx,
                     commandKind(cmd));
}

// A starting point and what each of some keys does from it.
struct KeyCase {
  std::string name;
  ViewMode view;
  // An index into the runs, counted from 0. It may lie past the end, as in the case that starts at
  // 8 with three runs.
  std::int64_t selected;
  std::vector<std::pair<std::string, std::string>> outcomes;  // key, outcome()
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTableTest : public DashboardTest, public ::testing::WithParamInterface<KeyCase> {};

// Three runs, idle (no fetch outstanding), on the given screen; each key from the same start.
TEST_P(KeyTableTest, KeyChangesScreenSelectionAndCommandAsListed) {
  const KeyCase& c = GetParam();
  Model model = feed(readyModel(), {fetched({RunBuilder("1"), RunBuilder("2"), RunBuilder("3")})});
  // Setting the fields directly skips the fetch that opening a report screen by its key would
  // start, and allows a selection that the list doesn't have.
  model.currentView = c.view;
  model.selectedIdx = c.selected;
  for (const auto& [key, expected] : c.outcomes) {
    // Update returns the next model and leaves this one as it was, so the presses don't add up: on
    // the first run, "j" and then "down" both give table@1.
    EXPECT_EQ(outcome(model.Update(term::KeyMsg{key}, kNow)), expected) << "key " << key;
  }
}

// The selection stops at both ends of the list. From 8, past the end, "k" goes back one step to 7
// instead of jumping to the last run, and "enter" opens nothing. Key names must match exactly, so
// "J" and "alt+j" don't count as "j". The selection survives a change of screen, which is why
// "esc" returns to the same run.
INSTANTIATE_TEST_SUITE_P(
    Screens, KeyTableTest,
    ::testing::Values(
        KeyCase{"TableOnTheFirstRun",
                ViewMode::Table,
                0,
                {{"j", "table@1 none"}, {"down", "table@1 none"}, {"k", "table@0 none"}}},
        KeyCase{"TableOnTheLastRun",
                ViewMode::Table,
                2,
                {{"j", "table@2 none"}, {"k", "table@1 none"}, {"up", "table@1 none"}}},
        // A selection left past the end by a list that shrank.
        KeyCase{"TablePastTheEnd",
                ViewMode::Table,
                8,
                {{"j", "table@8 none"}, {"k", "table@7 none"}, {"enter", "table@8 none"}}},
        KeyCase{"Table",
                ViewMode::Table,
                1,
                {{"enter", "detail@1 none"},
                 {"t", "trends@1 none"},
                 {"n", "notifications@1 none"},
                 {"i", "insights@1 none"},
                 {"1", "dora@1 dora"},
                 {"2", "costs@1 costs"},
                 {"3", "perf@1 perf"},
                 {"esc", "table@1 none"},
                 {"J", "table@1 none"},
                 {"alt+j", "table@1 none"},
                 {"r", "table@1 runs"},
                 {"q", "table@1 quit"},
                 {"ctrl+c", "table@1 quit"}}},
        KeyCase{"Detail",
                ViewMode::Detail,
                1,
                {{"esc", "table@1 none"},
                 {"j", "detail@1 none"},
                 {"k", "detail@1 none"},
                 {"enter", "detail@1 none"},
                 {"t", "detail@1 none"},
                 {"i", "detail@1 none"},
                 {"1", "detail@1 none"},
                 {"r", "detail@1 runs"},
                 {"q", "detail@1 quit"}}},
        KeyCase{"Trends", ViewMode::Trends, 2, {{"esc", "table@2 none"}, {"j", "trends@2 none"}}},
        KeyCase{"Insights",
                ViewMode::Insights,
                2,
                {{"esc", "table@2 none"}, {"t", "trends@2 none"}, {"r", "insights@2 runs"}}},
        KeyCase{"Notifications",
                ViewMode::Notifications,
                2,
                {{"esc", "table@2 none"}, {"enter", "notifications@2 none"}}},
        KeyCase{"DORA", ViewMode::DORA, 2, {{"esc", "table@2 none"}, {"2", "costs@2 costs"}}},
        KeyCase{"Costs",
                ViewMode::Costs,
                2,
                {{"esc", "table@2 none"}, {"o", "costs@2 none"}, {"r", "costs@2 runs"}}},
        KeyCase{"Performance",
                ViewMode::Performance,
                2,
                {{"esc", "table@2 none"}, {"ctrl+c", "perf@2 quit"}}}),
    [](const auto& tested) { return tested.param.name; });

using KeysTest = DashboardTest;

TEST_F(KeysTest, NavigationKeysDoNothingOnAnEmptyList) {
  // An answer without runs, so the list is empty because the fetch found nothing and not because
  // it is still under way.
  Model model = feed(readyModel(), {fetched({})});
  for (const char* key : {"j", "k", "down", "up", "enter", "o"}) {
    auto [next, cmd] = model.Update(term::KeyMsg{key}, kNow);
    EXPECT_EQ(describe(next), describe(model)) << key;
    // The command must be absent altogether, which is stricter than one that runs without any
    // effect.
    EXPECT_FALSE(cmd) << key;
  }
}

// A key that opens a report, the server path the report comes from and the text shown until it
// arrives. The path has no query, which the tests add where they compare whole request targets.
struct AnalysisCase {
  std::string key;
  std::string path;
  std::string loadingText;
};

void PrintTo(const AnalysisCase& c, std::ostream* os) { *os << "key " << c.key; }

class AnalysisFetchTest : public DashboardTest, public ::testing::WithParamInterface<AnalysisCase> {
 protected:
  // Presses the key on the table and feeds back the answer of the fetch it started, if any.
  Model visit(const Model& model) {
    // Pressing "esc" first makes this work from the table, where it does nothing, as well as from
    // a report screen, where it leads back to the table.
    auto [next, cmd] = press(model, {"esc"}).Update(term::KeyMsg{GetParam().key}, kNow);
    // If the report is already there, the key starts no fetch, there are no answers and the loop
    // leaves the model alone.
    for (const term::Msg& answer : effectsOf(cmd).answers) next = next.Update(answer, kNow).first;
    return next;
  }

  // Counts the requests whose whole target matches, query included.
  std::size_t requestsTo(const std::string& target) const {
    std::size_t n = 0;
    for (const std::string& t : requestTargets()) n += t == target ? 1 : 0;
    return n;
  }
};

TEST_P(AnalysisFetchTest, FirstVisitFetchesThirtyDaysOnceAndLaterVisitsReuseTheReport) {
  const AnalysisCase& c = GetParam();
  Model model = readyModel();
  auto [loading, cmd] = model.Update(term::KeyMsg{c.key}, kNow);
  // The command hasn't run yet, so this is the screen as it looks between the key press and the
  // answer.
  EXPECT_NE(loading.View(kNow, kNoColor).find(c.loadingText), std::string::npos);

  Model shown = loading;
  for (const term::Msg& answer : effectsOf(cmd).answers) shown = shown.Update(answer, kNow).first;
  // Comparing the whole list also shows that nothing else was requested before, not even while the
  // model was set up.
  EXPECT_EQ(requestTargets(), std::vector<std::string>{c.path + "?periodDays=30"});
  EXPECT_EQ(shown.View(kNow, kNoColor).find(c.loadingText), std::string::npos);

  Model again = visit(shown);
  EXPECT_EQ(again.View(kNow, kNoColor), shown.View(kNow, kNoColor));
  // Still the one request from the first visit, so the second was served from the report in the
  // model.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_P(AnalysisFetchTest, FailedFetchKeepsLoadingAndTheNextVisitTriesAgain) {
  const AnalysisCase& c = GetParam();
  // The fault is queued once and used up by the first request, which lets the second visit
  // succeed.
  server.PushFault(c.path, mock::Fault{.Status = 500});
  Model failed = visit(readyModel());
  EXPECT_NE(failed.View(kNow, kNoColor).find(c.loadingText), std::string::npos);
  // A failed report fetch leaves no error in the model; the loading text is all that shows.
  EXPECT_FALSE(failed.err.has_value());

  Model retried = visit(failed);
  // Two requests for two visits: the failed one wasn't repeated within its own visit.
  EXPECT_EQ(requestsTo(c.path + "?periodDays=30"), 2u);
  EXPECT_EQ(retried.View(kNow, kNoColor).find(c.loadingText), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AnalysisFetchTest,
    ::testing::Values(AnalysisCase{"1", "/v1/metrics/dora", "  Loading DORA metrics..."},
                      AnalysisCase{"2", "/v1/metrics/costs", "  Loading cost metrics..."},
                      AnalysisCase{"3", "/v1/metrics/performance",
                                   "  Loading performance metrics..."}),
    [](const auto& tested) { return "Key" + tested.param.key; });

TEST_F(KeysTest, RefreshOnAnAnalysisScreenKeepsTheScreenAndItsReport) {
  auto costs = std::make_shared<const domain::CostMetrics>();
  // The report is handed in as a message, so key 2 finds it there and needs no server.
  Model model = feed(readyModel(), {fetched({RunBuilder("1")}), fetchCostsMsg{.metrics = costs}});
  model = press(model, {"2", "r"});
  EXPECT_EQ(model.currentView, ViewMode::Costs);
  // This compares pointers, so the very same report must still be held, not an equal one fetched
  // again.
  EXPECT_EQ(model.costMetrics, costs);
  EXPECT_TRUE(model.loading);
}

TEST_F(KeysTest, OpenKeyOpensTheSelectedRunsPageOnTheTableAndDetailOnly) {
  FakeOpener opener;
  domain::PipelineRun noURL = RunBuilder("4");
  noURL.URL = "";
  domain::PipelineRun notWeb = RunBuilder("5");
  notWeb.URL = "file:///etc/passwd";
  // The runs sit at indexes 0 to 4, so three presses of "j" select the run without a URL and four
  // the one with a file URL.
  Model model = feed(readyModel(),
                     {fetched({RunBuilder("1"), RunBuilder("2"), RunBuilder("3"), noURL, notWeb})});

  // Opening runs as a command of its own, off the loop's thread.
  const auto open = [&](const std::vector<std::string>& keys) {
    // Each call starts again from the same model, on the table with the first run selected.
    const auto [at, cmd] = press(model, keys).Update(term::KeyMsg{"o"}, kNow);
    // The effects themselves don't matter here; the call is made to run the command, which starts
    // the opener.
    effectsOf(cmd);
  };
  // The presses that must open nothing come before the two that do, so a page opened by mistake
  // can turn up among the URLs awaited below.
  open({"j", "j", "j"});       // empty URL
  open({"j", "j", "j", "j"});  // not a web page
  open({"t"});                 // analysis screens open nothing
  open({"j"});
  open({"j", "j", "enter"});
  // Waits until two pages are reported, since the openers may still be at work when the calls
  // above return.
  std::vector<std::string> opened = opener.waitForURLs(2);
  std::sort(opened.begin(), opened.end());  // the openers run concurrently
  // The expected pages belong to run 2, opened from the table, and run 3, opened from its detail
  // screen. They are listed in sorted order to match the sorted result.
  EXPECT_EQ(opened, (std::vector<std::string>{RunBuilder("2").Build().URL.String(),
                                              RunBuilder("3").Build().URL.String()}));
}

}  // namespace
}  // namespace zelk::dashboard::testing
