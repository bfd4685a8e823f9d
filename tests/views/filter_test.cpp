/*
 * Checks which runs a Filter lets through and whether it hands back the caller's list or a new
 * one. The selection tests work on indices into the shared kRuns, while the list tests compare
 * pointers, because an inactive filter must return the very same list and an active one must not.
 */
#include "views/filter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/run_builder.hpp"

namespace zelk::views {
namespace {

using zelk::testing::RunBuilder;

// Chosen as near misses of each other: "main", "main2" and "Main", or "web" and "Web", plus an
// empty status and an empty repository. The expected lists refer to the positions, so new runs
// belong at the end.
const std::vector<domain::PipelineRun> kRuns = {
    RunBuilder()
        .Repository("acme/web-app")
        .Status("success")
        .Branch("main")
        .Provider("github"),                                                              // 0
    RunBuilder().Repository("web").Status("failure").Branch("main2").Provider("gitlab"),  // 1
    RunBuilder().Repository("acme/Web").Status("").Branch("Main").Provider("github"),     // 2
    RunBuilder().Repository("").Status("running").Branch("main").Provider("github"),      // 3
    RunBuilder().Repository("tools").Status("success").Branch("dev").Provider("github"),  // 4
};

std::vector<std::size_t> passing(const Filter& filter) {
  auto list = std::make_shared<const std::vector<domain::PipelineRun>>(kRuns);
  domain::RunList result = filter.Apply(list);
  std::vector<std::size_t> indices;
  // Maps each run that passed back to its position by comparing values. This works because no two
  // entries of kRuns are equal.
  for (const domain::PipelineRun& run : *result) {
    for (std::size_t i = 0; i < kRuns.size(); ++i) {
      if (run == kRuns[i]) indices.push_back(i);
    }
  }
  return indices;
}

// The repository is matched as a case-sensitive part of the name, so "web" finds 0 and 1 but not
// "acme/Web". The branch must match in full. The status "all" lets everything through, even run 2
// with its empty status, yet still counts as an active filter.
TEST(Filter, SelectsRunsMeetingEveryCondition) {
  struct Case {
    Filter filter;
    std::vector<std::size_t> expected;
  } cases[] = {
      {{.RepoPattern = "web"}, {0, 1}},
      {{.Status = "all"}, {0, 1, 2, 3, 4}},
      {{.Status = "success"}, {0, 4}},
      {{.Branch = "main"}, {0, 3}},
      {{.Branch = "main", .Provider = "github"}, {0, 3}},
      {{.RepoPattern = "acme", .Status = "success", .Branch = "main", .Provider = "github"}, {0}},
      {{.Provider = "jenkins"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.filter.IsActive());
    EXPECT_EQ(passing(c.filter), c.expected) << c.filter.RepoPattern << "|" << c.filter.Status
                                             << "|" << c.filter.Branch << "|" << c.filter.Provider;
  }
}

TEST(Filter, InactiveFilterReturnsTheSameList) {
  auto list = std::make_shared<const std::vector<domain::PipelineRun>>(kRuns);
  Filter empty;
  EXPECT_FALSE(empty.IsActive());
  // Compares the shared pointers, not the contents: no copy may be made.
  EXPECT_EQ(empty.Apply(list), list);
}

TEST(Filter, ActiveFilterReturnsANewListEvenWhenAllOrNonePass) {
  auto list = std::make_shared<const std::vector<domain::PipelineRun>>(kRuns);
  domain::RunList all = Filter{.Status = "all"}.Apply(list);
  EXPECT_NE(all, list);
  EXPECT_EQ(*all, kRuns);
  domain::RunList none = Filter{.Branch = "nowhere"}.Apply(list);
  EXPECT_NE(none, list);
  EXPECT_TRUE(none->empty());
  // The source list is shared, so filtering must leave it as it was.
  EXPECT_EQ(list->size(), kRuns.size());
}

TEST(Filter, ComparesAsAValue) {
  EXPECT_EQ((Filter{.RepoPattern = "a", .Branch = "b"}),
            (Filter{.RepoPattern = "a", .Branch = "b"}));
  EXPECT_NE((Filter{.Status = "all"}), (Filter{.Provider = "all"}));
}

}  // namespace
}  // namespace zelk::views
