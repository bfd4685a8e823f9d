// Getting around long lists and tall screens: paging the runs table, scrolling screens taller
// than the window, and a selected row that shows with colour off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dashboard_fixture.hpp"
#include "domain/performance.hpp"

namespace zelk::dashboard::testing {
namespace {

// The lines that begin a row with repo-N, and the lines counting the runs above and below.
struct Table {
  // Names in screen order, top to bottom, so the front one is the first row of the window.
  std::vector<std::string> repos;
  std::string above;
  std::string below;
};

Table tableOf(const Model& model) {
  Table table;
  for (const std::string& line : linesOf(model.View(kNow, kNoColor))) {
    const std::size_t at = line.find("repo-");
    // Cuts from "repo-" to the next space, which leaves the bare name, such as "repo-21", without
    // the columns after it.
    if (at != std::string::npos) table.repos.push_back(line.substr(at, line.find(' ', at) - at));
    // The two counting lines differ in shape: "... 2 more runs above" is known by its end and "...
    // and 479 more runs" by its start, so neither is taken for the other. A line that is not drawn
    // leaves its string empty.
    if (line.ends_with("more runs above")) table.above = line;
    if (line.starts_with("... and ")) table.below = line;
  }
  return table;
}

struct PageCase {
  std::string name;
  std::vector<std::string> keys;
  // An index from 0, while the repo names count from 1: selected 20 is repo-21.
  std::int64_t selected;
  std::string firstRepo;
  std::string above;
  std::string below;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes when a test fails.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PagingTest : public DashboardTest, public ::testing::WithParamInterface<PageCase> {};

// 500 runs at height 30: 20 rows fit, 19 once the line above takes one.
TEST_P(PagingTest, KeysMoveBySomeRowsAndTheLinesCountWhatIsHidden) {
  const PageCase& c = GetParam();
  Model model = press(feed(readyModel(120, 30), {fetched(namedRuns(500))}), c.keys);
  EXPECT_EQ(model.selectedIdx, c.selected);
  const Table table = tableOf(model);
  ASSERT_FALSE(table.repos.empty());
  EXPECT_EQ(table.repos.front(), c.firstRepo);
  EXPECT_EQ(table.above, c.above);
  EXPECT_EQ(table.below, c.below);
  const auto selected = "repo-" + std::to_string(c.selected + 1);
  // Holds for every case: whatever the window does, the selected row must be inside it.
  EXPECT_NE(std::find(table.repos.begin(), table.repos.end(), selected), table.repos.end())
      << "the selected run is on screen";
}

// From row 0, pgdown moves 20 rows to repo-21. The line above now takes a row, so 19 fit: repo-3
// to repo-21, with 2 above and 479 below. The next page moves 19, to repo-40. Pgup goes back 19 to
// repo-21, which lies just above the window's first row, repo-22, so the window moves up by one.
// At the end two steps up leave repo-482 first, as the selection is still inside the window.
INSTANTIATE_TEST_SUITE_P(
    Keys, PagingTest,
    ::testing::Values(
        PageCase{"Start", {}, 0, "repo-1", "", "... and 480 more runs"},
        PageCase{
            "PageDown", {"pgdown"}, 20, "repo-3", "... 2 more runs above", "... and 479 more runs"},
        PageCase{"TwoPagesDown",
                 {"pgdown", "pgdown"},
                 39,
                 "repo-22",
                 "... 21 more runs above",
                 "... and 460 more runs"},
        PageCase{"PageUpStaysInTheWindow",
                 {"pgdown", "pgdown", "pgup"},
                 20,
                 "repo-21",
                 "... 20 more runs above",
                 "... and 461 more runs"},
        PageCase{"End", {"end"}, 499, "repo-482", "... 481 more runs above", ""},
        PageCase{"G", {"G"}, 499, "repo-482", "... 481 more runs above", ""},
        PageCase{"HomeAfterEnd", {"end", "home"}, 0, "repo-1", "", "... and 480 more runs"},
        PageCase{"gAfterEnd", {"G", "g"}, 0, "repo-1", "", "... and 480 more runs"},
        PageCase{
            "PageDownAtTheEnd", {"G", "pgdown"}, 499, "repo-482", "... 481 more runs above", ""},
        PageCase{
            "UpFromTheEndKeepsTheWindow",
            {"G", "k", "k"},
            497,
            "repo-482",
            "... 481 more runs above",
            "",
        }),
    [](const auto& tested) { return tested.param.name; });

// A performance report of 30 pipelines and 5 suggestions: far taller than 20 rows.
std::shared_ptr<const domain::PerformanceMetrics> tallReport() {
  auto metrics = std::make_shared<domain::PerformanceMetrics>();
  domain::PerformanceConnection connection;
  // Numbered names make the report's lines differ, so a window that is off by one line cannot pass
  // the comparison below.
  for (int i = 1; i <= 30; ++i) {
    connection.Pipelines.push_back(
        {.Repository = "repo-" + std::to_string(i), .Pipeline = "build", .Rating = "fast"});
  }
  metrics->Connections.push_back(connection);
  for (int i = 1; i <= 5; ++i) {
    metrics->TopSuggestions.push_back(
        {.Severity = "low", .Title = "suggestion " + std::to_string(i)});
  }
  return metrics;
}

TEST_F(DashboardTest, TallScreensScrollBetweenTheHeaderAndTheStatusBar) {
  // At 200 rows the whole report fits, and this unscrolled screen gives the lines that each
  // scrolled screen is compared with.
  Model whole = feed(readyModel(100, 200), {fetched({RunBuilder("1")})});
  // The view is set directly instead of by its key, and the report is then fed in as the answer.
  whole.currentView = ViewMode::Performance;
  whole = feed(whole, {fetchPerformanceMsg{.metrics = tallReport()}});
  const std::vector<std::string> all = linesOf(whole.View(kNow, kNoColor));
  // The report between the header's blank line and the status bar's.
  const std::vector<std::string> report(all.begin() + 4, all.end() - 2);
  Model model = feed(whole, {term::WindowSizeMsg{100, 20}});
  // Six lines are fixed: three of the header box, the blank under it, the blank above the status
  // bar and the bar itself. That leaves 14 for the report.
  constexpr std::size_t kRoom = 20 - 6;
  // The largest first line that still fills the window. The subtraction is unsigned, so the report
  // must be longer than 14 lines.
  const std::size_t bottom = report.size() - kRoom;

  struct Step {
    std::vector<std::string> keys;
    std::size_t first;  // the first report line shown
  };
  // Each step starts from the unscrolled model and not from the step before. Four pages move at
  // most 56 lines, so they reach the bottom only while the report has no more than 70. The last
  // step shows that the stored position stops there: one "k" moves the view at once, with no
  // overshoot to undo first.
  const std::vector<Step> steps{
      {{}, 0},
      {{"j"}, 1},
      {{"j", "j", "k"}, 1},
      {{"down", "down", "down", "up"}, 2},
      {{"pgdown"}, kRoom},
      {{"pgdown", "pgup"}, 0},
      {{"pgdown", "pgdown", "pgdown", "pgdown"}, bottom},
      {{"pgdown", "pgdown", "pgdown", "pgdown", "j", "j"}, bottom},
      {{"pgdown", "pgdown", "pgdown", "pgdown", "k"}, bottom - 1},
  };
  for (const Step& step : steps) {
    const std::vector<std::string> lines = linesOf(press(model, step.keys).View(kNow, kNoColor));
    // Stops the test on a wrong height, since the lines are indexed up to 19 below.
    ASSERT_EQ(lines.size(), 20u) << "exactly the window's height";
    EXPECT_TRUE(lines[0].starts_with("╔"));
    EXPECT_TRUE(lines[2].starts_with("╚"));
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 4, lines.end() - 2),
        std::vector<std::string>(report.begin() + static_cast<std::ptrdiff_t>(step.first),
                                 report.begin() + static_cast<std::ptrdiff_t>(step.first + kRoom)))
        << "after " << step.keys.size() << " keys";
    EXPECT_TRUE(lines[19].starts_with("⟳ 15s")) << lines[19];
  }
  // The help line is part of the scrolled text, so it comes into view at the bottom and is not
  // fixed like the status bar.
  EXPECT_EQ(report.back(), "  [esc] back");
  EXPECT_EQ(press(model, {"pgdown", "esc", "3"}).scroll, 0) << "a screen opens at its top";
}

TEST_F(DashboardTest, SelectedRowIsReverseVideoWithoutColourAndUnchangedWithColour) {
  Model model = feed(readyModel(120, 30), {fetched(namedRuns(3))});
  model = press(model, {"j"});
  std::vector<std::string> marked;
  for (const std::string& line : linesOf(model.View(kNow, kNoColor))) {
    // Collects lines with any escape sequence, not just reverse video, so a stray colour on
    // another line would also break the count of one.
    if (line.find("\x1b[") != std::string::npos) marked.push_back(line);
  }
  // The prompt's cursor is reverse video too, but it is not drawn here.
  ASSERT_EQ(marked.size(), 1u);
  // The marking starts before the row's leading space and ends after its last column, so it covers
  // the whole line.
  EXPECT_TRUE(marked[0].starts_with("\x1b[7m ")) << marked[0];
  EXPECT_TRUE(marked[0].ends_with("\x1b[0m"));
  EXPECT_NE(marked[0].find("repo-2 "), std::string::npos);

  const std::string coloured = model.View(kNow, kColor);
  EXPECT_EQ(coloured.find("\x1b[7m"), std::string::npos);
  // With colour on, the selection is a background from the 256-colour palette, and reverse video
  // must not be added to it.
  EXPECT_NE(coloured.find("\x1b[48;5;237m"), std::string::npos);
}

}  // namespace
}  // namespace zelk::dashboard::testing
