/*
 * Checks the generated data of the mock service: a Dataset is built from a seed, a second figure
 * and an origin instant, then asked for its runs as they stand at a given moment. That moment is
 * an argument, so the tests let time pass by asking again with a later one, without waiting. A
 * period of 0 asks for the runs of all ages, another number for those updated within so many days.
 * Properties that have to hold whatever the seed are tried with several seeds, and SCOPED_TRACE
 * names the one that failed.
 */
#include "tools/mock/dataset.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "domain/insights.hpp"

namespace zelk::mock {
namespace {

// A fixed instant, so every figure below is the same on every machine.
constexpr Millis origin = 1'797'000'000'000;  // late 2026

Millis millisOf(std::string_view timestamp) { return ToMillis(domain::ParseTimestamp(timestamp)); }

std::map<std::string, domain::PipelineRun> byKey(const std::vector<domain::PipelineRun>& runs) {
  std::map<std::string, domain::PipelineRun> out;
  // emplace keeps the first of two runs with the same key; that keys do not repeat is checked in a
  // test of its own below.
  for (const domain::PipelineRun& run : runs) out.emplace(run.Key(), run);
  return out;
}

TEST(Dataset, IsTheSameForTheSameSeedAndDiffersForAnother) {
  const Dataset one(7, 0, origin);
  const Dataset again(7, 0, origin);
  const Dataset other(8, 0, origin);
  // Asked 90 s after the origin, so runs that started since then have to agree as well.
  EXPECT_EQ(one.Runs(origin + 90 * Second, 0), again.Runs(origin + 90 * Second, 0));
  EXPECT_EQ(one.Org().Connections, again.Org().Connections);
  EXPECT_NE(one.Runs(origin, 0), other.Runs(origin, 0));
}

TEST(Dataset, OrganisationSpreadsRepositoriesOverAllFourProvidersAndTheirConnections) {
  for (std::uint64_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    // Held by value, because the Dataset is a temporary that is gone after this line.
    const Organisation org = Dataset(seed, 0, origin).Org();
    EXPECT_GE(org.Repos.size(), 6u);
    EXPECT_LE(org.Repos.size(), 12u);
    std::set<std::string> providers;
    for (const RepoProfile& repo : org.Repos) {
      providers.insert(repo.Provider);
      const auto connection =
          std::find_if(org.Connections.begin(), org.Connections.end(),
                       [&](const domain::Connection& c) { return c.ID == repo.ConnectionID; });
      ASSERT_NE(connection, org.Connections.end());
      EXPECT_EQ(connection->Provider, repo.Provider);
      EXPECT_NE(
          std::find(connection->SelectedRepos.begin(), connection->SelectedRepos.end(), repo.Name),
          connection->SelectedRepos.end());
      EXPECT_NE(std::find(connection->Orgs.begin(), connection->Orgs.end(), repo.Org),
                connection->Orgs.end());
      EXPECT_TRUE(repo.Name.starts_with(repo.Org + "/"));
    }
    // Comparing whole sets catches a provider too many as well as one missing.
    EXPECT_EQ(providers, (std::set<std::string>{"bitbucket", "github", "gitlab", "jenkins"}));
  }
}

TEST(Dataset, RunsAreWellFormedNewestFirstAndUniquelyKeyed) {
  const Dataset data(3, 0, origin);
  const std::vector<domain::PipelineRun> runs = data.Runs(origin + 5 * Minute, 0);
  ASSERT_GT(runs.size(), 400u);
  std::set<std::string> keys;
  std::set<std::string> ids;
  // The largest value lets the first run pass the order check. Equal start times are allowed after
  // that.
  Millis previousStart = std::numeric_limits<Millis>::max();
  for (const domain::PipelineRun& run : runs) {
    SCOPED_TRACE(run.Key());
    EXPECT_TRUE(keys.insert(run.Key()).second);
    // Ids must differ across providers too, since FindRun is given an id without a provider.
    EXPECT_TRUE(ids.insert(run.ID.String()).second);
    const Millis started = millisOf(run.StartedAt);
    const Millis updated = millisOf(run.UpdatedAt);
    EXPECT_GT(started, 0);
    EXPECT_LE(started, previousStart);
    previousStart = started;
    EXPECT_GE(updated, started);
    EXPECT_LE(millisOf(run.CommitTimestamp), started);
    EXPECT_EQ(run.CommitSha.size(), 40u);
    EXPECT_GE(run.Jobs.size(), 2u);
    EXPECT_LE(run.Jobs.size(), 6u);
    if (domain::IsTerminal(run.Status)) {
      // Checked for finished runs alone: in them the last update is the end, so a run started at
      // 1,000 ms and updated at 61,000 ms has a duration of 60,000.
      EXPECT_EQ(run.DurationMs, updated - started);
      EXPECT_LE(run.DurationMs, LongestRun);
    }
    if (run.Status == "success") {
      for (const domain::Job& job : run.Jobs) EXPECT_EQ(job.Status, "success");
    }
  }
}

TEST(Dataset, AboutOneRunInTenFailsAndSomeAreCancelled) {
  const Dataset data(11, 20'000, origin);
  std::map<std::string, int> statuses;
  for (const domain::PipelineRun& run : data.Runs(origin, 0)) ++statuses[run.Status.String()];
  const int finished = statuses["success"] + statuses["failure"] + statuses["cancelled"];
  // Guards the division below and makes the sample large enough for the bounds: of 20,000 finished
  // runs, between 1,200 and 2,800 may have failed.
  ASSERT_GT(finished, 19'000);
  const double failureShare = static_cast<double>(statuses["failure"]) / finished;
  EXPECT_GT(failureShare, 0.06);
  EXPECT_LT(failureShare, 0.14);
  EXPECT_GT(statuses["cancelled"], finished / 100);
}

TEST(Dataset, RunsStartProgressAndFinishAsTimePasses) {
  const Dataset data(5, 0, origin);
  const auto before = byKey(data.Runs(origin + 30 * Second, 0));
  // 60 s after the first look, about ten new runs are due at one every six seconds; asking for 8
  // leaves some slack.
  const auto after = byKey(data.Runs(origin + 90 * Second, 0));
  // Live runs keep arriving, about one every six seconds.
  EXPECT_GE(after.size(), before.size() + 8);

  int progressed = 0;
  for (const auto& [key, earlier] : before) {
    SCOPED_TRACE(key);
    const auto later = after.find(key);
    // With period 0 a run must not drop out of the list as time passes.
    ASSERT_NE(later, after.end());
    if (domain::IsTerminal(earlier.Status)) {
      EXPECT_EQ(later->second, earlier);  // a finished run never changes again
    } else {
      EXPECT_GE(millisOf(later->second.UpdatedAt), millisOf(earlier.UpdatedAt));
      progressed +=
          later->second.Status != earlier.Status || later->second.UpdatedAt != earlier.UpdatedAt;
    }
  }
  // Without this the test would also pass if the unfinished runs stood still.
  EXPECT_GT(progressed, 0);
}

TEST(Dataset, AWatcherSeesANewFailureWithinTwentySeconds) {
  for (std::uint64_t seed : {1, 2, 42}) {
    SCOPED_TRACE(seed);
    const Dataset data(seed, 0, origin);
    const auto failed = [&](Millis now) {
      std::set<std::string> keys;
      for (const domain::PipelineRun& run : data.Runs(now, 7)) {
        if (domain::IsFailure(run.Status)) keys.insert(run.Key());
      }
      return keys;
    };
    const std::set<std::string> atStart = failed(origin);
    const std::set<std::string> later = failed(origin + 20 * Second);
    // The sets hold failed runs alone, so a run that was already going at the origin counts as new
    // when it fails within the 20 s.
    EXPECT_TRUE(std::any_of(later.begin(), later.end(),
                            [&](const std::string& key) { return !atStart.contains(key); }));
  }
}

TEST(Dataset, PeriodKeepsTheRunsUpdatedWithinIt) {
  const Dataset data(9, 0, origin);
  const Millis now = origin + 30 * Second;
  const std::vector<domain::PipelineRun> all = data.Runs(now, 0);
  const std::vector<domain::PipelineRun> lastDay = data.Runs(now, 1);
  std::size_t expected = 0;
  // The limit is inclusive: a run updated exactly one day before now is counted. The comparison
  // adds 0 or 1.
  for (const domain::PipelineRun& run : all) expected += millisOf(run.UpdatedAt) >= now - Day;
  EXPECT_EQ(lastDay.size(), expected);
  // Runs must lie on both sides of the limit, or the period would not be put to the test.
  EXPECT_GT(lastDay.size(), 0u);
  EXPECT_LT(lastDay.size(), all.size());
  for (const domain::PipelineRun& run : lastDay) EXPECT_GE(millisOf(run.UpdatedAt), now - Day);
}

TEST(Dataset, FindsEveryKindOfRunIdAsItIsNow) {
  const Dataset data(4, 0, origin);
  const Millis now = origin + 10 * Second;
  std::set<std::string> providers;
  for (const domain::PipelineRun& run : data.Runs(now, 0)) {
    // insert reports false for a provider already seen, so one run of each provider is looked up.
    if (!providers.insert(run.Provider.String()).second) continue;
    // Uses the same now as the list, since an unfinished run looks different at another moment.
    const std::optional<domain::PipelineRun> found = data.FindRun(run.ID.String(), now);
    ASSERT_TRUE(found.has_value()) << run.ID;
    EXPECT_EQ(*found, run);
  }
  EXPECT_EQ(providers.size(), 4u);
  EXPECT_FALSE(data.FindRun("no-such-run", now).has_value());
}

TEST(Dataset, EveryOrganisationShowsEachKindOfInsight) {
  for (std::uint64_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    const Dataset data(seed, 0, origin);
    const domain::Insights insights = domain::CalculateInsights(
        data.Runs(origin, 7), TimePoint(std::chrono::milliseconds(origin)));
    EXPECT_FALSE(insights.Flaky.empty());
    EXPECT_FALSE(insights.FailingJobs.empty());
    EXPECT_FALSE(insights.SlowestJobs.empty());
    // Stops here when the list is empty, as the search below would have nothing to find.
    ASSERT_FALSE(insights.SlowingDown.empty());
    // The busiest repository, made to slow down, is among them by about its factor.
    const RepoProfile& busiest = *std::max_element(
        data.Org().Repos.begin(), data.Org().Repos.end(),
        [](const RepoProfile& a, const RepoProfile& b) { return a.Weight < b.Weight; });
    // Both conditions must hold for the same entry: a rise of more than 30 percent in another
    // repository does not count.
    EXPECT_TRUE(std::any_of(insights.SlowingDown.begin(), insights.SlowingDown.end(),
                            [&](const domain::SlowingPipeline& slowing) {
                              return slowing.Repository == busiest.Name &&
                                     slowing.ChangePercent > 30;
                            }));
  }
}

}  // namespace
}  // namespace zelk::mock
