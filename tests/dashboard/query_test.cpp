// The live filter typed at the "/" prompt, and the filter the command line starts with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dashboard_fixture.hpp"
#include "domain/run_filter.hpp"

namespace zelk::dashboard::testing {
namespace {

using QueryTest = DashboardTest;

// Five runs: two match "api" only by letter case or by pipeline or branch.
std::vector<domain::PipelineRun> fiveRuns() {
  // Run 2 is stored as a PipelineRun first so that Pipeline can be set on the result. Its
  // repository, acme/web, has no "api", so a search for that word reaches this run through
  // "deploy-API", and then only if letter case is ignored.
  domain::PipelineRun byPipeline =
      RunBuilder("2").Status("success").UpdatedAgo(5min).Repository("acme/web");
  byPipeline.Pipeline = "deploy-API";
  domain::PipelineRun byBranch =
      RunBuilder("4").Status("failure").UpdatedAgo(5min).Repository("acme/docs");
  // "rapid" holds "api" in its middle, so run 4 is found by a substring of its branch and not by a
  // word or a prefix.
  byBranch.Branch = "fix/rapid";
  // The five runs share one age, and the tests expect ids in the order of this list. Statuses
  // matter too: 1, 2 and 3 succeeded, 4 failed and 5 is running, which the status filter tests
  // count on.
  return {RunBuilder("1").Status("success").UpdatedAgo(5min).Repository("acme/Api-gateway"),
          byPipeline, RunBuilder("3").Status("success").UpdatedAgo(5min).Repository("acme/web"),
          byBranch, RunBuilder("5").Status("running").UpdatedAgo(5min).Repository("acme/ui")};
}

std::vector<std::string> idsOf(const Model& model) {
  // Reads visibleRuns, the rows left after the typed and the command-line filter, in table order.
  // Comparing these ids therefore checks both the selection and the order.
  std::vector<std::string> ids;
  for (const domain::PipelineRun& run : model.visibleRuns->Runs()) ids.push_back(run.ID.String());
  return ids;
}

TEST_F(QueryTest, TypedTextNarrowsTheTableAsItIsTypedIgnoringLetterCase) {
  Model model = feed(readyModel(120, 30), {fetched(fiveRuns())});
  // Each repository begins with "acme/", so "a" keeps all five runs. The prompt is still open
  // here: the list follows the keys without waiting for enter.
  model = press(model, {"/", "a"});
  EXPECT_EQ(idsOf(model), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // "aPi" meets "Api-gateway" in run 1, "deploy-API" in run 2 and "rapid" in run 4, none of them
  // in the same letter case.
  model = press(model, {"P", "i"});
  EXPECT_EQ(idsOf(model), (std::vector<std::string>{"1", "2", "4"}));
  const std::vector<std::string> lines = linesOf(model.View(kNow, kNoColor));
  // The prompt shows the text in the case it was typed, followed by one space in reverse video as
  // the cursor.
  EXPECT_EQ(lines.back(), "/aPi\x1b[7m \x1b[0m") << "the prompt replaces the status bar";
  EXPECT_EQ(lines[6], "filter: aPi (3 of 5 runs)");
  EXPECT_EQ(lines[4].substr(0, 8), "Total: 3") << "the summary counts what the table shows";

  // Keys that act on the table are letters of the filter while the prompt is open.
  Model typed = press(model, {"q", "j"});
  // On the table "q" would quit and "j" would move the selection. Here both land in the query, and
  // no run contains "aPiqj", so the table empties.
  EXPECT_EQ(typed.query, "aPiqj");
  EXPECT_TRUE(typed.visibleRuns->empty());
  EXPECT_NE(typed.View(kNow, kNoColor).find("No pipeline runs found"), std::string::npos);
  // Each backspace takes one character off the end: "aPiqj", "aPiq", "aPi".
  EXPECT_EQ(press(typed, {"backspace", "backspace"}).query, "aPi");
}

TEST_F(QueryTest, EnterKeepsTheFilterAndEscClearsItInThePromptOrOnTheTable) {
  // Leaves the prompt open with "web" typed. Both the enter and the esc paths below start from
  // this model, which press leaves unchanged.
  Model model = press(feed(readyModel(120, 30), {fetched(fiveRuns())}), {"/", "w", "e", "b"});
  Model kept = press(model, {"enter"});
  EXPECT_FALSE(kept.queryPromptOpen);
  EXPECT_EQ(idsOf(kept), (std::vector<std::string>{"2", "3"}));
  const std::vector<std::string> lines = linesOf(kept.View(kNow, kNoColor));
  EXPECT_EQ(lines[6], "filter: web (2 of 5 runs)");
  EXPECT_TRUE(lines.back().starts_with("⟳ 15s")) << "the status bar is back";
  // In the prompt "j" would have been added to the query. Row 1 is run 3 here, since the index
  // counts visible rows and not the fetched list.
  EXPECT_EQ(press(kept, {"j"}).selectedIdx, 1) << "keys act on the table again";

  // A refresh keeps the filter on the new list.
  Model refreshed = feed(
      kept,
      {fetched({RunBuilder("7").Status("success").UpdatedAgo(1min).Repository("acme/website")})});
  // "website" contains "web", so the new run passes the kept query without it being typed again.
  EXPECT_EQ(idsOf(refreshed), std::vector<std::string>{"7"});

  // The two ways to clear: esc while the prompt is open, and esc on the table after enter has
  // closed it.
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{"esc"}, std::vector<std::string>{"enter", "esc"}}) {
    Model cleared = press(model, keys);
    EXPECT_EQ(cleared.query, "");
    EXPECT_FALSE(cleared.queryPromptOpen);
    EXPECT_EQ(idsOf(cleared).size(), 5u);
    EXPECT_EQ(cleared.View(kNow, kNoColor).find("filter:"), std::string::npos);
  }
}

TEST_F(QueryTest, TheSearchableCopyOfTheRunsIsKeptOnlyWhileAQueryCanUseIt) {
  // Nothing is typed yet, so the copy has to exist as soon as the prompt opens, before the first
  // letter needs it.
  Model open = press(feed(readyModel(120, 30), {fetched(fiveRuns())}), {"/"});
  EXPECT_NE(open.foldedRuns, nullptr) << "the open prompt searches the list at each key";
  EXPECT_NE(press(open, {"w", "enter"}).foldedRuns, nullptr) << "a kept query still uses it";
  // Four ways to end with a closed prompt and an empty query: esc or enter on an empty prompt, esc
  // after typing, and esc on the table after a kept query. In each the copy must be released.
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{"esc"}, std::vector<std::string>{"enter"},
        std::vector<std::string>{"w", "esc"}, std::vector<std::string>{"w", "enter", "esc"}}) {
    EXPECT_EQ(press(open, keys).foldedRuns, nullptr) << "closed with no query: " << keys.back();
  }
}

TEST_F(QueryTest, SelectionStaysOnItsRunWhenTheFilterChanges) {
  Model model = press(feed(readyModel(120, 30), {fetched(fiveRuns())}), {"j", "j", "j"});
  // Three steps down from row 0 reach index 3. The rest of the test means nothing unless run 4 is
  // selected, hence the assertion that stops it.
  ASSERT_EQ((*model.visibleRuns)[3].ID, "4");
  // "ap" leaves runs 1, 2 and 4, so run 4 moves from index 3 to index 2. The check goes by ID
  // because an index kept at 3 would point past the end.
  model = press(model, {"/", "a", "p"});
  EXPECT_EQ((*model.visibleRuns)[static_cast<std::size_t>(model.selectedIdx)].ID, "4");
  model = press(model, {"esc"});
  EXPECT_EQ(model.selectedIdx, 3) << "back on run 4 in the whole list";
}

TEST_F(QueryTest, PastedTextIsTypedOnOneLineWithoutControlCharacters) {
  Model model = press(feed(readyModel(120, 30), {fetched(fiveRuns())}), {"/"});
  // The escape byte turns into the two visible characters ^[ and the newline into a space, while
  // the rest stays as it is. Drawn raw, the escape sequence would act on the terminal and the
  // newline would split the prompt line.
  model = feed(model, {term::PasteMsg{"we\x1b[2Jb\n"}});
  EXPECT_EQ(model.query, "we^[[2Jb ");
  Model closed = feed(readyModel(120, 30), {fetched(fiveRuns()), term::PasteMsg{"web"}});
  EXPECT_EQ(closed.query, "") << "a paste outside the prompt is ignored";
}

TEST_F(QueryTest, CommandLineFilterSelectsRunsAndShowsInTheStatusBar) {
  Model model = readyModel(120, 30);
  // Both conditions must hold. All five repositories match "acme/", so the status is what narrows
  // the list to runs 1, 2 and 3. The filter is set before the runs arrive, as it would be at
  // start-up.
  model.filter = domain::Filter{.RepoPattern = "acme/", .Status = "success"};
  model = feed(model, {fetched(fiveRuns())});
  EXPECT_EQ(idsOf(model), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_NE(model.View(kNow, kNoColor).find("Filters: repo:acme/, status:success"),
            std::string::npos);
  model = press(model, {"/", "w", "e", "b", "enter"});
  // The total is 3 and not 5: the typed filter works on what the command-line filter let through.
  EXPECT_EQ(linesOf(model.View(kNow, kNoColor))[6], "filter: web (2 of 3 runs)");
}

TEST_F(QueryTest, AWholeStatusOrProviderWordSelectsItsRuns) {
  std::vector<domain::PipelineRun> runs = fiveRuns();
  // Run 5 becomes the only one from gitlab, so the provider word has exactly one run to select.
  runs[4].Provider = "gitlab";
  const Model model = feed(readyModel(120, 30), {fetched(runs)});
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> ids;
  };
  // Letters are given one key at a time, as the prompt receives them. "failure" in either case
  // finds run 4 by its status, while "fail" finds nothing, so status words are compared whole and
  // not as substrings.
  for (const Case& c : {
           Case{{"/", "f", "a", "i", "l", "u", "r", "e"}, {"4"}},
           Case{{"/", "F", "A", "I", "L", "U", "R", "E"}, {"4"}},
           Case{{"/", "r", "u", "n", "n", "i", "n", "g"}, {"5"}},
           Case{{"/", "g", "i", "t", "l", "a", "b"}, {"5"}},
           // A piece of a word is no word: "fail" is in no repository, pipeline or branch.
           Case{{"/", "f", "a", "i", "l"}, {}},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    EXPECT_EQ(idsOf(press(model, c.keys)), c.ids);
  }
}

TEST_F(QueryTest, EscClearsTheTypedFilterThenTheCommandLineOne) {
  Model model = readyModel(120, 30);
  model.filter = domain::Filter{.Status = "success"};
  // Both filters are now active: success leaves 1, 2 and 3, and "web" then drops run 1.
  model = press(feed(model, {fetched(fiveRuns())}), {"/", "w", "e", "b", "enter"});
  EXPECT_EQ(idsOf(model), (std::vector<std::string>{"2", "3"}));
  model = press(model, {"esc"});
  EXPECT_EQ(idsOf(model), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_NE(model.View(kNow, kNoColor).find("Filters: status:success"), std::string::npos);
  // With no typed query left, esc reaches the command-line filter, and runs 4 and 5 return.
  model = press(model, {"esc"});
  EXPECT_EQ(idsOf(model).size(), 5u);
  EXPECT_EQ(model.View(kNow, kNoColor).find("Filters:"), std::string::npos);
  EXPECT_EQ(press(model, {"esc"}).currentView, ViewMode::Table) << "a third esc does nothing";
}

TEST_F(QueryTest, AStartUpFilterNoRunCanMeetIsWarnedAboutInTheHeaderUntilCleared) {
  const std::string warning =
      "warning: no run has status \"failed\"; statuses are queued, pending, running, success, "
      "failure, cancelled";
  // The extra width lets the long warning fit unbroken on the header's title line, where it is
  // searched for as one string.
  Model model = readyModel(400, 30);
  model.filter = domain::Filter{.Status = "failed"};
  EXPECT_EQ(model.View(kNow, kNoColor).find("warning:"), std::string::npos)
      << "nothing is known before the first fetch";
  model = feed(model, {fetched(fiveRuns())});
  EXPECT_NE(linesOf(model.View(kNow, kNoColor))[1].find(warning), std::string::npos)
      << model.View(kNow, kNoColor);
  // Still there after a refresh and while the user types a filter of their own.
  model = press(feed(model, {fetched(fiveRuns())}), {"/", "w", "e", "b", "enter"});
  EXPECT_NE(model.View(kNow, kNoColor).find(warning), std::string::npos);
  // The first esc removes "web" and the second the start-up filter, and the warning goes with it.
  model = press(model, {"esc", "esc"});
  EXPECT_EQ(model.View(kNow, kNoColor).find("warning:"), std::string::npos);

  // "all" admits every status here: nothing to warn about.
  Model all = readyModel(400, 30);
  all.filter = domain::Filter{.Status = "all"};
  all = feed(all, {fetched(fiveRuns())});
  EXPECT_EQ(idsOf(all).size(), 5u);
  EXPECT_EQ(all.View(kNow, kNoColor).find("warning:"), std::string::npos);

  // A word of the service's own that its runs carry is filtered on without a warning.
  std::vector<domain::PipelineRun> runs = fiveRuns();
  // "Failed" is not among the six statuses the warning lists, but run 1 carries it, so the filter
  // can be met and no warning is due.
  runs[0].Status = "Failed";
  Model ownWord = readyModel(400, 30);
  ownWord.filter = domain::Filter{.Status = "Failed"};
  ownWord = feed(ownWord, {fetched(runs)});
  EXPECT_EQ(idsOf(ownWord), std::vector<std::string>{"1"});
  EXPECT_EQ(ownWord.View(kNow, kNoColor).find("warning:"), std::string::npos);
}

}  // namespace
}  // namespace zelk::dashboard::testing
