#include "domain/run_query.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/run_builder.hpp"

namespace zelk::domain {
namespace {

using zelk::testing::RunBuilder;

// Every run of a list, with the list prepared for searching.
struct Searchable {
  explicit Searchable(std::vector<domain::PipelineRun> runs)
      : List(std::make_shared<const std::vector<domain::PipelineRun>>(std::move(runs))),
        All(std::make_shared<const domain::RunSelection>(domain::RunSelection::All(List))),
        Folded(List) {}

  domain::SelectedRuns Apply(std::string_view query) const {
    return ApplyQuery(All, query, Folded);
  }

  domain::RunList List;
  domain::SelectedRuns All;
  FoldedRuns Folded;
};

std::vector<std::string> idsOf(const domain::SelectedRuns& runs) {
  std::vector<std::string> ids;
  for (const domain::PipelineRun& run : runs->Runs()) ids.emplace_back(run.ID.View());
  return ids;
}

const Searchable kRuns({
    RunBuilder("1").Repository("acme/Web").Pipeline("build").Branch("main"),
    RunBuilder("2").Repository("acme/api").Pipeline("Deploy-Prod").Branch("release/2.0"),
    RunBuilder("3").Repository("tools/cli").Pipeline("lint").Branch("FEATURE/web-search"),
    RunBuilder("4").Repository("acme/docs").Pipeline("web web web").Branch("main"),
});

struct QueryCase {
  const char* Query;
  std::vector<std::string> IDs;
};

class ApplyQueryTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(ApplyQueryTest, KeepsTheRunsWhoseFieldsHoldTheQueryInAnyCase) {
  EXPECT_EQ(idsOf(kRuns.Apply(GetParam().Query)), GetParam().IDs);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, ApplyQueryTest,
    ::testing::Values(QueryCase{"WEB", {"1", "3", "4"}},  // each field, each run once
                      QueryCase{"deploy-p", {"2"}}, QueryCase{"release/", {"2"}},
                      QueryCase{"acme/", {"1", "2", "4"}},
                      // Fields are searched one by one: a match never spans two.
                      QueryCase{"webbuild", {}}, QueryCase{"lintfeature", {}},
                      QueryCase{"main ", {}}, QueryCase{"zzz", {}}));

TEST(ApplyQuery, AnEmptyQueryKeepsTheSelectionItself) { EXPECT_EQ(kRuns.Apply(""), kRuns.All); }

// Many runs are searched together; the runs on either side of where one such group ends
// and the next begins are found like any other.
TEST(ApplyQuery, FindsRunsAnywhereInALongList) {
  std::vector<domain::PipelineRun> runs;
  const std::vector<std::size_t> needles{0, 511, 512, 1023, 2999};
  for (std::size_t i = 0; i < 3000; ++i) {
    const bool needle = std::find(needles.begin(), needles.end(), i) != needles.end();
    runs.push_back(RunBuilder(std::to_string(i))
                       .Repository(needle ? "acme/Needle" : "acme/hay")
                       .Branch(i == 2999 ? "needle" : "main"));
  }
  std::vector<std::string> expected;
  for (const std::size_t i : needles) expected.push_back(std::to_string(i));
  EXPECT_EQ(idsOf(Searchable(std::move(runs)).Apply("needle")), expected);
}

}  // namespace
}  // namespace zelk::domain
