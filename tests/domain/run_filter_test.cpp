/*
 * Exercises two ways of narrowing a list of runs: Filter, which yields a selection pointing into a
 * shared list, and filterRuns, which takes plain conditions. Both are run against small lists full
 * of near misses in letter case, prefix and length, and the runs kept are compared by position or
 * ID, so order counts too. Other tests cover what a selection owns: it must refer to the runs of
 * the original list and keep that list alive by itself. The two differ on the status "all", which
 * Filter takes as every status and filterRuns takes literally.
 */
#include "domain/run_filter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/run_builder.hpp"

namespace zelk::domain {
namespace {

using zelk::testing::RunBuilder;

// Cases refer to these runs by the positions noted at the side, so adding or moving one means
// updating the expected lists. Values such as "main2", "Main" and "acme/Web" are there to be
// wrongly matched by a looser comparison.
const std::vector<domain::PipelineRun> kRuns = {
    RunBuilder()
        .Repository("acme/web-app")
        .Status("success")
        .Branch("main")
        .Provider("github")
        .CommitSha("9f2c1e7a0b"),                                                         // 0
    RunBuilder().Repository("web").Status("failure").Branch("main2").Provider("gitlab"),  // 1
    RunBuilder().Repository("acme/Web").Status("").Branch("Main").Provider("github"),     // 2
    RunBuilder().Repository("").Status("running").Branch("main").Provider("github"),      // 3
    RunBuilder().Repository("tools").Status("success").Branch("dev").Provider("github"),  // 4
    RunBuilder()
        .Repository("acme/web-app")
        .Status("running")
        .Branch("main")
        .Provider("gitlab")
        .CommitSha("9F2C1E7A0B"),  // 5
};

// The positions in the list of the runs `filter` selects, in the order selected; each must
// be the run in the list itself, not a copy of it.
std::vector<std::size_t> passing(const Filter& filter) {
  // The runs are copied into a fresh shared list, and addresses are compared with this list, not
  // with kRuns.
  auto list = std::make_shared<const std::vector<domain::PipelineRun>>(kRuns);
  const domain::SelectedRuns result = filter.Apply(list);
  std::vector<std::size_t> indices;
  for (const domain::PipelineRun& selected : result->Runs()) {
    const domain::PipelineRun* run = &selected;
    EXPECT_TRUE(run >= list->data() && run < list->data() + list->size()) << run->ID;
    // The subtraction yields a position only because the pointer lies within the list's array,
    // which the check above confirms.
    indices.push_back(static_cast<std::size_t>(run - list->data()));
  }
  return indices;
}

// Set conditions must all hold. The repository matches on any part of its name and the branch only
// as a whole, both with letter case: "web" leaves out "acme/Web", and "main" leaves out "main2"
// and "Main". The status "all" even selects run 2, whose status is empty. A commit longer than the
// SHA, or taken from its middle, matches nothing.
TEST(Filter, SelectsRunsMeetingEveryCondition) {
  struct Case {
    Filter filter;
    std::vector<std::size_t> expected;
  } cases[] = {
      {{.RepoPattern = "web"}, {0, 1, 5}},
      {{.Status = "all"}, {0, 1, 2, 3, 4, 5}},
      {{.Status = "success"}, {0, 4}},
      {{.Branch = "main"}, {0, 3, 5}},
      {{.Branch = "main", .Provider = "github"}, {0, 3}},
      // The start of the SHA, in either letter case on either side.
      {{.Commit = "9f2c1e7"}, {0, 5}},
      {{.Commit = "9F2C1E7A0"}, {0, 5}},
      {{.Commit = "9f2c1e7a0b1"}, {}},
      {{.Commit = "2c1e7a0"}, {}},
      {{.Provider = "gitlab", .Commit = "9f2c1e7"}, {5}},
      {{.RepoPattern = "acme", .Status = "success", .Branch = "main", .Provider = "github"}, {0}},
      {{.Provider = "jenkins"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.filter.IsActive());
    EXPECT_EQ(passing(c.filter), c.expected)
        << c.filter.RepoPattern << "|" << c.filter.Status << "|" << c.filter.Branch << "|"
        << c.filter.Provider << "|" << c.filter.Commit;
  }
}

// A null list gives an empty selection, not a null one, so the result can be used without a check.
TEST(Filter, InactiveFilterSelectsEveryRun) {
  Filter empty;
  EXPECT_FALSE(empty.IsActive());
  EXPECT_EQ(passing(empty), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(empty.Apply(nullptr)->empty());
}

// The dashboard drops its list on a refresh while the filtered table may still be shown:
// the selection alone keeps the runs it points at.
TEST(Filter, SelectionKeepsTheListAlive) {
  auto list = std::make_shared<const std::vector<domain::PipelineRun>>(kRuns);
  // A weak pointer does not keep the list alive, so it shows when the last owner lets go.
  const std::weak_ptr<const std::vector<domain::PipelineRun>> watched = list;
  domain::SelectedRuns selected = Filter{.Status = "success"}.Apply(list);
  // Gives up the test's own reference, which leaves the selection as the only owner.
  list.reset();
  ASSERT_FALSE(watched.expired());
  ASSERT_EQ(selected->size(), 2u);
  // Runs 0 and 4 are the successful ones, so index 1 of the selection is run 4 of the list.
  EXPECT_EQ((*selected)[1], kRuns[4]);
  selected.reset();
  EXPECT_TRUE(watched.expired());
}

// The second check puts the same text in two different fields, so equality has to compare field by
// field.
TEST(Filter, ComparesAsAValue) {
  EXPECT_EQ((Filter{.RepoPattern = "a", .Branch = "b"}),
            (Filter{.RepoPattern = "a", .Branch = "b"}));
  EXPECT_NE((Filter{.Status = "all"}), (Filter{.Provider = "all"}));
}

// Runs 1 and 3 share a SHA in different letter case, and run 4's "Failure" must not match
// "failure".
TEST(FilterRuns, KeepsRunsPassingEveryTestInOrder) {
  const std::vector<domain::PipelineRun> runs = {
      RunBuilder("1")
          .Provider("github")
          .Repository("acme/web")
          .Status("success")
          .CommitSha("9f2c1e7d"),
      RunBuilder("2").Provider("gitlab").Repository("acme/api").Status("failure").Branch("dev"),
      RunBuilder("3")
          .Provider("github")
          .Repository("acme/api-gateway")
          .Status("failure")
          .CommitSha("9F2C1E7D"),
      RunBuilder("4").Provider("jenkins").Repository("ops/deploy").Status("Failure"),
  };
  // The order of these fields differs from that of RunConditions, so they are passed on by name
  // below.
  struct Case {
    std::string status, provider, repo, branch, commit;
    std::vector<std::string> ids;
  };
  for (const Case& c : {
           // Empty conditions do not restrict anything. A status is one literal value, so
           // "success,failure" is not read as a list. Run 3 sets no branch, so the last case,
           // which finds it under "main", relies on the builder's default.
           Case{"", "", "", "", "", {"1", "2", "3", "4"}},
           Case{"failure", "", "", "", "", {"2", "3"}},
           Case{"success,failure", "", "", "", "", {}},
           // "all" is no word for every status here, as it is to the dashboard's filter.
           Case{"all", "", "", "", "", {}},
           Case{"", "github", "", "", "", {"1", "3"}},
           Case{"", "GitHub", "", "", "", {}},
           Case{"", "", "api", "", "", {"2", "3"}},
           Case{"failure", "github", "api", "", "", {"3"}},
           Case{"", "", "API", "", "", {}},
           Case{"", "", "", "dev", "", {"2"}},
           Case{"", "", "", "Dev", "", {}},
           Case{"", "", "", "", "9f2c1e7", {"1", "3"}},
           Case{"", "", "", "", "9F2C1E7D", {"1", "3"}},
           Case{"", "", "", "main", "9f2c1e7d0", {}},
           Case{"failure", "", "", "main", "9f2c1e7", {"3"}},
       }) {
    std::vector<std::string> ids;
    const RunConditions conditions{.Repository = c.repo,
                                   .Status = c.status,
                                   .Branch = c.branch,
                                   .Provider = c.provider,
                                   .Commit = c.commit};
    for (const auto& run : filterRuns(runs, conditions)) ids.push_back(run.ID.String());
    EXPECT_EQ(ids, c.ids) << c.status << "|" << c.provider << "|" << c.repo << "|" << c.branch
                          << "|" << c.commit;
  }
}

}  // namespace
}  // namespace zelk::domain
