/*
 * Feeds messages and keys to a dashboard model and compares the text it draws at a fixed clock,
 * mostly with colour off. One test spells out the runs screen in full; others check single lines
 * or collect the table's rows with a pattern. The detail, history and analysis tests cut away the
 * header and status bar and compare the rest with what the view functions return for the same
 * data, so they check which data reaches a screen and where it is placed, not the wording of the
 * reports. Some tests set the view or the selection directly to reach a state without pressing its
 * keys.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "dashboard_fixture.hpp"
#include "domain/insights.hpp"
#include "style/width.hpp"
#include "views/cost_report.hpp"
#include "views/dora_report.hpp"
#include "views/failures.hpp"
#include "views/insights_report.hpp"
#include "views/job_table.hpp"
#include "views/performance_report.hpp"
#include "views/runs_table.hpp"
#include "views/trends.hpp"

namespace zelk::dashboard::testing {
namespace {

std::string joinLines(const std::vector<std::string>& lines) { return style::JoinVertical(lines); }

// Exactly 100 columns: 5 for the countdown, 6 spaces and 89 for the keys. It therefore fits only
// screens 100 wide with a two-digit countdown.
const std::string kStatusBar15 =
    "⟳ 15s      "
    "r:refresh  t:trends  n:notifications  1:dora  2:costs  3:perf  i:insights  q:quit  ?:help";
// The same 100 columns with a shorter key list: 5, then 52 spaces, then 43, which puts the keys at
// the right edge.
const std::string kDetailStatusBar15 =
    "⟳ 15s" + std::string(52, ' ') + "esc:back  o:open  r:refresh  q:quit  ?:help";

// `inner` counts the columns between the corners, so boxTop(96) is 98 wide, two less than a window
// of 100. The loop is needed because "═" takes several bytes in UTF-8 and cannot be repeated by
// the string constructor that takes a char.
std::string boxTop(int inner) {
  std::string line = "╔";
  for (int i = 0; i < inner; ++i) line += "═";
  return line + "╗";
}
std::string boxBottom(int inner) {
  std::string line = "╚";
  for (int i = 0; i < inner; ++i) line += "═";
  return line + "╝";
}

using ViewTest = DashboardTest;

TEST_F(ViewTest, BeforeTheFirstWindowSizeTheScreenIsInitializing) {
  // The runs have arrived but no window size has, so there is data and still no known area to draw
  // it in.
  Model model = feed(New(client, 15s), {fetched({RunBuilder("1")})});
  EXPECT_EQ(model.View(kNow, kNoColor), "Initializing...");
}

TEST_F(ViewTest, RunsScreenIsHeaderSummaryTableAndStatusBar) {
  // Runs 1 to 3 cover one success, one failure and one still running, so each counter in the
  // summary shows 1.
  domain::PipelineRun failed =
      RunBuilder("2").Status("failure").UpdatedAgo(2h).Repository("acme/api");
  Model model = feed(readyModel(100, 20),
                     {fetched({RunBuilder("1").Status("success").UpdatedAgo(5min), failed,
                               RunBuilder("3").Status("running").UpdatedAgo(42s)})});
  // The success rate is 1 of the 2 finished runs, hence 50%: counting the running one would give
  // 33%. The first row is marked because the selection starts at index 0.
  const std::string expected = joinLines({
      boxTop(96),
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one row of the box, split to fit
      "║ Pipeline Dashboard                                                                        "
      "     ║",
      boxBottom(96),
      "",
      "Total: 3  │  Running: 1  │  Succeeded: 1  │  Failed: 1  │  Success rate: 50%",
      "",
      "St  Src  Repository                Pipeline             Branch          Duration   Age      "
      " ",
      // Without colour the selected row is in reverse video.
      "\x1b[7m ✓   GH   acme/web                  build                main            1m 30s     "
      "5m ago\x1b[0m",
      " ✗   GH   acme/api                  build                main            1m 30s     2h ago",
      " ⟳   GH   acme/web                  build                main            1m 30s     42s ago",
      "",
      kStatusBar15,
  });
  // The whole screen is compared as one string, so trailing spaces, blank lines and the missing
  // final newline count as well.
  EXPECT_EQ(model.View(kNow, kNoColor), expected);
}

TEST_F(ViewTest, HeaderShowsRefreshingAndTheErrorInsideTheBox) {
  // A fetch that worked comes before the one that failed, so the error has to appear although
  // there are runs to show.
  Model model = feed(readyModel(100, 20), {fetched({RunBuilder("1")}), fetchFailed("boom")});
  model = press(model, {"r"});
  std::vector<std::string> lines = linesOf(model.View(kNow, kNoColor));
  ASSERT_GE(lines.size(), 3u);
  // The refresh mark comes before the error, and starting a refresh does not remove the error. The
  // text is padded to 94 columns, which with the borders and their spaces makes the 98 of the box.
  EXPECT_EQ(lines[1],
            "║ " + style::PadRight("Pipeline Dashboard  (refreshing...)  boom", 94) + " ║");
}

TEST_F(ViewTest, EmptyListShowsTheSummaryAndNoRunsFound) {
  Model model = feed(readyModel(100, 20), {fetched({})});
  std::vector<std::string> lines = linesOf(model.View(kNow, kNoColor));
  // Three lines of box, a blank, the summary, a blank, the message, a blank and the status bar.
  // The column titles are left out when there are no rows.
  ASSERT_EQ(lines.size(), 9u);
  // With no finished run there is nothing to divide by, and the rate is shown as 0%.
  EXPECT_EQ(lines[4],
            "Total: 0  │  Running: 0  │  Succeeded: 0  │  Failed: 0  │  Success rate: 0%");
  EXPECT_EQ(lines[6], "No pipeline runs found");
}

// The numbers of the repo-N rows on screen, top to bottom, and the closing line if any.
struct TableOnScreen {
  std::vector<int> rows;
  std::string moreLine;
};

TableOnScreen tableOnScreen(const std::string& screen) {
  TableOnScreen table;
  // The optional first group allows for the selected row, which starts with the reverse video code
  // when colour is off. That makes the repo number the second group. `\S+` takes the status sign,
  // which is several bytes long. Being static, the pattern is compiled once.
  static const std::regex row(R"(^(\x1b\[7m)? \S+\s+GH\s+repo-(\d+) )");
  for (const std::string& line : linesOf(screen)) {
    std::smatch match;
    if (std::regex_search(line, match, row)) table.rows.push_back(std::stoi(match[2]));
    // Stays empty when no such line is drawn, which is how the cases say that nothing is hidden
    // below.
    if (line.starts_with("... and ")) table.moreLine = line;
  }
  return table;
}

// Both ends are included, so range(5, 23) has 19 numbers; a `last` below `first` gives an empty
// list.
std::vector<int> range(int first, int last) {
  std::vector<int> numbers;
  for (int i = first; i <= last; ++i) numbers.push_back(i);
  return numbers;
}

struct RowsCase {
  std::string name;
  std::int64_t height;
  int runs;
  // Counts from 0, while `rows` holds the repo numbers, which count from 1: selected 22 is row 23.
  std::int64_t selected;
  std::vector<int> rows;
  std::string moreLine;
};

// Makes GoogleTest print the case's name when a test fails, not the bytes of the struct.
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

class TableRowsTest : public DashboardTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(TableRowsTest, TableFitsTheHeightAndScrollsToTheSelection) {
  const RowsCase& c = GetParam();
  Model model = feed(readyModel(120, c.height), {fetched(namedRuns(c.runs))});
  // The selection is set without a key press, so drawing alone has to find a window that contains
  // it.
  model.selectedIdx = c.selected;
  TableOnScreen table = tableOnScreen(model.View(kNow, kNoColor));
  EXPECT_EQ(table.rows, c.rows);
  EXPECT_EQ(table.moreLine, c.moreLine);
}

// Ten lines go to the rest of the screen, which leaves 20 rows at height 30 and 4 at height 14.
// With index 22 selected, row 23 must show: the line above takes one row, so 19 remain, 5 to 23,
// with 4 runs above and 2 below. At height 14 the last run leaves 3 rows, 23 to 25. Index 30 is
// past the 25 runs, and the table then starts at the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableRowsTest,
    ::testing::Values(
        RowsCase{"Height30Shows20Rows", 30, 25, 0, range(1, 20), "... and 5 more runs"},
        // The table gets the rows the window leaves, and no more, so the status bar stays.
        RowsCase{"LowHeightGivesTheTableTheRowsLeft", 14, 25, 0, range(1, 4),
                 "... and 21 more runs"},
        RowsCase{"FewRunsShowAllAndNoMoreLine", 30, 3, 0, range(1, 3), ""},
        RowsCase{"ExactlyMaxRowsShowAll", 30, 20, 19, range(1, 20), ""},
        RowsCase{"SelectionOnTheLastShownRowDoesNotScroll", 30, 25, 19, range(1, 20),
                 "... and 5 more runs"},
        // Scrolled, a line above counts the runs scrolled past and takes one of the rows;
        // the line below counts only the runs below.
        RowsCase{"SelectionBelowScrollsItToTheBottomRow", 30, 25, 22, range(5, 23),
                 "... and 2 more runs"},
        RowsCase{"SelectionOnTheLastRun", 14, 25, 24, range(23, 25), ""},
        RowsCase{"SelectionOutsideTheListShowsTheTop", 14, 25, 30, range(1, 4),
                 "... and 21 more runs"}),
    [](const auto& tested) { return tested.param.name; });

TEST_F(ViewTest, SelectedRowAloneHasTheHighlightBackground) {
  Model model = feed(readyModel(120, 30), {fetched(namedRuns(25))});
  // Index 22 is beyond the 20 rows that fit, so the highlight is also checked in a scrolled table.
  for (std::int64_t selected : {0, 1, 22}) {
    model.selectedIdx = selected;
    std::vector<std::string> highlighted;
    for (const std::string& line : linesOf(model.View(kNow, kColor))) {
      if (line.find("\x1b[48;5;237m") != std::string::npos) highlighted.push_back(line);
    }
    ASSERT_EQ(highlighted.size(), 1u) << "selected " << selected;
    // The space after the number keeps "repo-2" from matching "repo-23".
    EXPECT_NE(highlighted[0].find("repo-" + std::to_string(selected + 1) + " "), std::string::npos);
  }
}

TEST_F(ViewTest, DetailShowsTheSelectedRunAndItsHelpLine) {
  Model model =
      feed(readyModel(100, 30),
           {fetched({RunBuilder("1"), RunBuilder("2").Status("failure").UpdatedAgo(2h)})});
  // "j" moves to run 2 before enter opens it, so a screen that showed the first run regardless
  // would fail.
  model = press(model, {"j", "enter"});
  std::vector<std::string> lines = linesOf(model.View(kNow, kNoColor));
  // Drops the three box lines and the blank at the top, and the blank and the status bar at the
  // bottom.
  std::vector<std::string> middle(lines.begin() + 4, lines.end() - 2);
  // Built from an equal run and the same clock, so the ages agree. The help line is added
  // afterwards because the dashboard appends it, not the detail view.
  std::vector<std::string> expected = linesOf(
      views::RenderRunDetail(RunBuilder("2").Status("failure").UpdatedAgo(2h), kNow, kNoColor));
  expected.push_back("  [esc] back  [o] open in browser");
  EXPECT_EQ(middle, expected);
  EXPECT_EQ(lines.back(), kDetailStatusBar15);
}

TEST_F(ViewTest, DetailOfASelectionOutsideTheListShowsOnlyTheFrameAndHelpLine) {
  Model model = feed(readyModel(100, 30), {fetched({RunBuilder("1")})});
  model.currentView = ViewMode::Detail;
  // The list has one run, so index 3 has nothing behind it. Drawing must leave the detail out and
  // not read past the end.
  model.selectedIdx = 3;
  std::vector<std::string> lines = linesOf(model.View(kNow, kNoColor));
  // Skips just the box, so the blank line after it is part of the comparison.
  std::vector<std::string> afterHeader(lines.begin() + 3, lines.end());
  EXPECT_EQ(afterHeader, (std::vector<std::string>{"", "  [esc] back  [o] open in browser", "",
                                                   kDetailStatusBar15}));
}

TEST_F(ViewTest, StatusBarShowsTheCountdownAndHoldsAtZeroWhileLoading) {
  Model model = feed(New(client, 2s), {term::WindowSizeMsg{100, 20}, fetched({RunBuilder("1")})});
  model = feed(model, {tickMsg{}});
  // A one-digit countdown is a column shorter, so 7 spaces stand where "15s" has 6, and the keys
  // stay at the right edge.
  EXPECT_TRUE(model.View(kNow, kNoColor)
                  .ends_with("⟳ 1s" + std::string(7, ' ') +
                             "r:refresh  t:trends  n:notifications  1:dora  "
                             "2:costs  3:perf  i:insights  q:quit  ?:help"));
  // The tick that reaches 0 starts a fetch; its answer has not come yet.
  model = model.Update(tickMsg{}, kNow).first;
  // Two more ticks while loading would take a plain countdown to -2; it has to stay at 0 until the
  // answer comes.
  model = feed(model, {tickMsg{}, tickMsg{}});
  EXPECT_NE(model.View(kNow, kNoColor).find("⟳ 0s "), std::string::npos);
  EXPECT_NE(model.View(kNow, kNoColor).find("(refreshing...)"), std::string::npos);
}

// The part of the screen between the header box's blank line and the status bar's.
std::string middleOf(const std::string& screen) {
  // Needs a screen of at least six lines: with fewer, the start of the range would lie behind its
  // end.
  std::vector<std::string> lines = linesOf(screen);
  return joinLines(std::vector<std::string>(lines.begin() + 4, lines.end() - 2));
}

TEST_F(ViewTest, TrendsAndFailuresScreensReadTheWholeHistory) {
  // Run 1 failed and is gone from the latest list, but it stays in the history.
  Model model =
      feed(readyModel(100, 30), {fetched({RunBuilder("1").Status("failure").UpdatedAgo(30min),
                                          RunBuilder("2").Status("success").UpdatedAgo(2h)}),
                                 fetched({RunBuilder("3").Status("success").UpdatedAgo(1min)})});
  // The expected history joins both fetches, newest first: run 3 from the second one, then runs 1
  // and 2 from the first. The latest list alone would hold just run 3.
  const std::vector<domain::PipelineRun> history{
      RunBuilder("3").Status("success").UpdatedAgo(1min),
      RunBuilder("1").Status("failure").UpdatedAgo(30min),
      RunBuilder("2").Status("success").UpdatedAgo(2h)};

  Model trends = press(model, {"t"});
  EXPECT_EQ(middleOf(trends.View(kNow, kNoColor)),
            views::RenderTrends(views::CalculateTrends(history, kNow), kNoColor));

  Model failures = press(model, {"n"});
  std::string screen = middleOf(failures.View(kNow, kNoColor));
  // The fixed clock goes to both the 24-hour summary and the renderer, so the window of time and
  // the printed ages match the screen.
  EXPECT_EQ(screen,
            views::RenderNotifications(views::FailureSummary24h(history, kNow), kNow, kNoColor));
  // The comparison above would also pass if both sides had lost the failure. The literal count
  // shows that run 1 was really found.
  EXPECT_NE(screen.find("1 failure(s)"), std::string::npos);
}

TEST_F(ViewTest, InsightsScreenReadsTheWholeHistory) {
  // Run 1 failed on c1 and is gone from the latest list; run 2 then passed on c1.
  Model model =
      feed(readyModel(100, 40),
           {fetched({RunBuilder("1").CommitSha("c1").Status("failure").UpdatedAgo(30min)}),
            fetched({RunBuilder("2").CommitSha("c1").Status("success").UpdatedAgo(1min)})});
  // Both runs have commit c1 and the same pipeline, so a failure followed by a success cannot come
  // from a code change. That marks the pipeline as flaky, and it takes both fetches to see it.
  const std::vector<domain::PipelineRun> history{
      RunBuilder("2").CommitSha("c1").Status("success").UpdatedAgo(1min),
      RunBuilder("1").CommitSha("c1").Status("failure").UpdatedAgo(30min)};
  const std::string middle = middleOf(press(model, {"i"}).View(kNow, kNoColor));
  EXPECT_EQ(middle,
            views::RenderInsights(domain::CalculateInsights(history, kNow), kNow, kNoColor) +
                "\n\n  [esc] back");
  EXPECT_NE(middle.find("acme/web/build"), std::string::npos) << "the flaky pipeline";
}

TEST_F(ViewTest, DetailShowsTheJobsInTimeUnderTheDetail) {
  // The second job starts when the first one ends, 9 minutes ago, so the two bars follow each
  // other without a gap or an overlap.
  const domain::PipelineRun run =
      RunBuilder("1")
          .StartedAt(zelk::testing::Ago(10min))
          .Job("checkout", "success", zelk::testing::Ago(10min), zelk::testing::Ago(9min))
          .Job("tests", "failure", zelk::testing::Ago(9min), zelk::testing::Ago(5min));
  const Model model = press(feed(readyModel(100, 40), {fetched({run})}), {"enter"});
  // The jobs come after the detail and before the help line. The job table is given the window's
  // full width of 100, so the expected text must use the same number.
  EXPECT_EQ(middleOf(model.View(kNow, kNoColor)), views::RenderRunDetail(run, kNow, kNoColor) +
                                                      "\n" +
                                                      views::RenderJobTable(run, 100, kNoColor) +
                                                      "\n" + "  [esc] back  [o] open in browser");
}

TEST_F(ViewTest, AnalysisScreensShowTheLoadingTextThenTheReport) {
  Model model = readyModel(100, 30);
  // Empty metrics are enough, as the test is about which text is shown when and not about the
  // figures in a report.
  auto dora = std::make_shared<const domain::DORAMetrics>();
  auto costs = std::make_shared<const domain::CostMetrics>();
  auto perf = std::make_shared<const domain::PerformanceMetrics>();

  struct Screen {
    ViewMode view;
    std::string loading;
    // Carries the same object that `report` is rendered from, so the two texts can be compared
    // directly.
    term::Msg answer;
    std::string report;
  };
  const std::vector<Screen> screens{
      {ViewMode::DORA, "  Loading DORA metrics...", fetchDORAMsg{.metrics = dora},
       views::RenderDORA(*dora, kNoColor)},
      {ViewMode::Costs, "  Loading cost metrics...", fetchCostsMsg{.metrics = costs},
       views::RenderCosts(*costs, kNoColor)},
      {ViewMode::Performance, "  Loading performance metrics...",
       fetchPerformanceMsg{.metrics = perf}, views::RenderPerformance(*perf, kNoColor)},
  };
  for (const Screen& s : screens) {
    // Each screen works on a copy of the model without reports, so an answer fed for one cannot
    // hide the loading text of the next.
    Model on = model;
    // Setting the view directly sends no request, which leaves the screen waiting until the answer
    // is fed in below.
    on.currentView = s.view;
    EXPECT_EQ(middleOf(on.View(kNow, kNoColor)), s.loading + "\n\n  [esc] back");
    on = feed(on, {s.answer});
    EXPECT_EQ(middleOf(on.View(kNow, kNoColor)), s.report + "\n\n  [esc] back");
  }
}

}  // namespace
}  // namespace zelk::dashboard::testing
