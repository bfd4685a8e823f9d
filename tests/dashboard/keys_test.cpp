#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "dashboard_fixture.hpp"

namespace zelk::dashboard::testing {
namespace {

// What a command does, in one word: "none", "quit", "runs", "dora", "costs" or "perf".
std::string commandKind(const term::Cmd& cmd) {
  Effects effects = effectsOf(cmd);
  if (effects.quit) return "quit";
  if (effects.count<fetchRunsMsg>() == 1) return "runs";
  if (effects.count<fetchDORAMsg>() == 1) return "dora";
  if (effects.count<fetchCostsMsg>() == 1) return "costs";
  if (effects.count<fetchPerformanceMsg>() == 1) return "perf";
  return effects.answers.empty() && effects.timers == 0 ? "none" : "unexpected";
}

struct KeyCase {
  ViewMode view;
  std::int64_t selected;
  std::string key;
  ViewMode expectedView;
  std::int64_t expectedSelected;
  std::string command;
};

std::string caseName(const KeyCase& c) {
  std::string key;
  for (char ch : c.key) key += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return fmt::format("view{}_at{}_{}", static_cast<int>(c.view), c.selected, key);
}

void PrintTo(const KeyCase& c, std::ostream* os) { *os << caseName(c); }

class KeyTableTest : public DashboardTest, public ::testing::WithParamInterface<KeyCase> {};

// Three runs, idle (no fetch outstanding), on the given screen.
TEST_P(KeyTableTest, KeyChangesScreenSelectionAndCommandAsListed) {
  const KeyCase& c = GetParam();
  Model model = feed(readyModel(), {fetched({RunBuilder("1"), RunBuilder("2"), RunBuilder("3")})});
  model.currentView = c.view;
  model.selectedIdx = c.selected;
  auto [next, cmd] = model.Update(term::KeyMsg{c.key}, kNow);
  EXPECT_EQ(next.currentView, c.expectedView);
  EXPECT_EQ(next.selectedIdx, c.expectedSelected);
  EXPECT_EQ(commandKind(cmd), c.command);
}

INSTANTIATE_TEST_SUITE_P(
    RunsTable, KeyTableTest,
    ::testing::Values(KeyCase{ViewMode::Table, 0, "j", ViewMode::Table, 1, "none"},
                      KeyCase{ViewMode::Table, 0, "down", ViewMode::Table, 1, "none"},
                      KeyCase{ViewMode::Table, 2, "j", ViewMode::Table, 2, "none"},
                      KeyCase{ViewMode::Table, 2, "k", ViewMode::Table, 1, "none"},
                      KeyCase{ViewMode::Table, 2, "up", ViewMode::Table, 1, "none"},
                      KeyCase{ViewMode::Table, 0, "k", ViewMode::Table, 0, "none"},
                      KeyCase{ViewMode::Table, 8, "j", ViewMode::Table, 8, "none"},
                      KeyCase{ViewMode::Table, 8, "k", ViewMode::Table, 7, "none"},
                      KeyCase{ViewMode::Table, 1, "enter", ViewMode::Detail, 1, "none"},
                      KeyCase{ViewMode::Table, 8, "enter", ViewMode::Table, 8, "none"},
                      KeyCase{ViewMode::Table, 1, "t", ViewMode::Trends, 1, "none"},
                      KeyCase{ViewMode::Table, 1, "n", ViewMode::Notifications, 1, "none"},
                      KeyCase{ViewMode::Table, 1, "1", ViewMode::DORA, 1, "dora"},
                      KeyCase{ViewMode::Table, 1, "2", ViewMode::Costs, 1, "costs"},
                      KeyCase{ViewMode::Table, 1, "3", ViewMode::Performance, 1, "perf"},
                      KeyCase{ViewMode::Table, 1, "esc", ViewMode::Table, 1, "none"},
                      KeyCase{ViewMode::Table, 1, "J", ViewMode::Table, 1, "none"},
                      KeyCase{ViewMode::Table, 1, "alt+j", ViewMode::Table, 1, "none"},
                      KeyCase{ViewMode::Table, 1, "r", ViewMode::Table, 1, "runs"},
                      KeyCase{ViewMode::Table, 1, "q", ViewMode::Table, 1, "quit"},
                      KeyCase{ViewMode::Table, 1, "ctrl+c", ViewMode::Table, 1, "quit"}),
    [](const auto& tested) { return caseName(tested.param); });

INSTANTIATE_TEST_SUITE_P(
    Detail, KeyTableTest,
    ::testing::Values(KeyCase{ViewMode::Detail, 1, "esc", ViewMode::Table, 1, "none"},
                      KeyCase{ViewMode::Detail, 1, "j", ViewMode::Detail, 1, "none"},
                      KeyCase{ViewMode::Detail, 1, "k", ViewMode::Detail, 1, "none"},
                      KeyCase{ViewMode::Detail, 1, "enter", ViewMode::Detail, 1, "none"},
                      KeyCase{ViewMode::Detail, 1, "t", ViewMode::Detail, 1, "none"},
                      KeyCase{ViewMode::Detail, 1, "1", ViewMode::Detail, 1, "none"},
                      KeyCase{ViewMode::Detail, 1, "r", ViewMode::Detail, 1, "runs"},
                      KeyCase{ViewMode::Detail, 1, "q", ViewMode::Detail, 1, "quit"}),
    [](const auto& tested) { return caseName(tested.param); });

INSTANTIATE_TEST_SUITE_P(
    AnalysisScreens, KeyTableTest,
    ::testing::Values(
        KeyCase{ViewMode::Trends, 2, "esc", ViewMode::Table, 2, "none"},
        KeyCase{ViewMode::Notifications, 2, "esc", ViewMode::Table, 2, "none"},
        KeyCase{ViewMode::DORA, 2, "esc", ViewMode::Table, 2, "none"},
        KeyCase{ViewMode::Costs, 2, "esc", ViewMode::Table, 2, "none"},
        KeyCase{ViewMode::Performance, 2, "esc", ViewMode::Table, 2, "none"},
        KeyCase{ViewMode::Trends, 2, "j", ViewMode::Trends, 2, "none"},
        KeyCase{ViewMode::Notifications, 2, "enter", ViewMode::Notifications, 2, "none"},
        KeyCase{ViewMode::DORA, 2, "2", ViewMode::Costs, 2, "costs"},
        KeyCase{ViewMode::Costs, 2, "o", ViewMode::Costs, 2, "none"},
        KeyCase{ViewMode::Costs, 2, "r", ViewMode::Costs, 2, "runs"},
        KeyCase{ViewMode::Performance, 2, "ctrl+c", ViewMode::Performance, 2, "quit"}),
    [](const auto& tested) { return caseName(tested.param); });

using KeysTest = DashboardTest;

TEST_F(KeysTest, NavigationKeysDoNothingOnAnEmptyList) {
  Model model = feed(readyModel(), {fetched({})});
  for (const char* key : {"j", "k", "down", "up", "enter", "o"}) {
    auto [next, cmd] = model.Update(term::KeyMsg{key}, kNow);
    EXPECT_EQ(describe(next), describe(model)) << key;
    EXPECT_FALSE(cmd) << key;
  }
}

struct AnalysisCase {
  std::string key;
  std::string path;
  std::string loadingText;
};

void PrintTo(const AnalysisCase& c, std::ostream* os) { *os << "key " << c.key; }

class AnalysisFetchTest : public DashboardTest, public ::testing::WithParamInterface<AnalysisCase> {
 protected:
  // Presses the key on the table and feeds back the answer of the fetch it started, if any.
  Model visit(Model model) {
    auto [next, cmd] = press(model, {"esc"}).Update(term::KeyMsg{GetParam().key}, kNow);
    for (const term::Msg& answer : effectsOf(cmd).answers) next = next.Update(answer, kNow).first;
    return next;
  }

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
  EXPECT_NE(loading.View(kNow, kNoColor).find(c.loadingText), std::string::npos);

  Model shown = loading;
  for (const term::Msg& answer : effectsOf(cmd).answers) shown = shown.Update(answer, kNow).first;
  EXPECT_EQ(requestTargets(), std::vector<std::string>{c.path + "?periodDays=30"});
  EXPECT_EQ(shown.View(kNow, kNoColor).find(c.loadingText), std::string::npos);

  Model again = visit(shown);
  EXPECT_EQ(again.View(kNow, kNoColor), shown.View(kNow, kNoColor));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_P(AnalysisFetchTest, FailedFetchKeepsLoadingAndTheNextVisitTriesAgain) {
  const AnalysisCase& c = GetParam();
  server.PushFault(c.path, mock::Fault{.Status = 500});
  Model failed = visit(readyModel());
  EXPECT_NE(failed.View(kNow, kNoColor).find(c.loadingText), std::string::npos);
  EXPECT_FALSE(failed.err.has_value());

  Model retried = visit(failed);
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
  Model model = feed(readyModel(), {fetched({RunBuilder("1")}), fetchCostsMsg{.metrics = costs}});
  model = press(model, {"2", "r"});
  EXPECT_EQ(model.currentView, ViewMode::Costs);
  EXPECT_EQ(model.costMetrics, costs);
  EXPECT_TRUE(model.loading);
}

TEST_F(KeysTest, OpenKeyOpensTheSelectedRunsPageOnTheTableAndDetailOnly) {
  FakeOpener opener;
  domain::PipelineRun noURL = RunBuilder("4");
  noURL.URL = "";
  domain::PipelineRun notWeb = RunBuilder("5");
  notWeb.URL = "file:///etc/passwd";
  Model model = feed(readyModel(),
                     {fetched({RunBuilder("1"), RunBuilder("2"), RunBuilder("3"), noURL, notWeb})});

  // Opening runs as a command of its own, off the loop's thread.
  const auto open = [&](const std::vector<std::string>& keys) {
    const auto [at, cmd] = press(model, keys).Update(term::KeyMsg{"o"}, kNow);
    effectsOf(cmd);
  };
  open({"j", "j", "j"});       // empty URL
  open({"j", "j", "j", "j"});  // not a web page
  open({"t"});                 // analysis screens open nothing
  open({"j"});
  open({"j", "j", "enter"});
  std::vector<std::string> opened = opener.waitForURLs(2);
  std::sort(opened.begin(), opened.end());  // the openers run concurrently
  EXPECT_EQ(opened, (std::vector<std::string>{RunBuilder("2").Build().URL.String(),
                                              RunBuilder("3").Build().URL.String()}));
}

}  // namespace
}  // namespace zelk::dashboard::testing
