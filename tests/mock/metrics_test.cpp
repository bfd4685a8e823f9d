/*
 * Checks the DORA, cost and performance figures against totals recounted directly from the runs.
 * The fixture selects runs by period and filter, and the tests hand that list to the compute
 * functions. Recounting from the same list keeps the expectations independent of what the seed
 * happens to produce. A further set of cases applies filters and verifies that no repository
 * outside them reaches the results, and the last test covers parsing of the period.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "tools/mock/cost_metrics.hpp"
#include "tools/mock/dataset.hpp"
#include "tools/mock/dora_metrics.hpp"
#include "tools/mock/metrics_query.hpp"
#include "tools/mock/performance_metrics.hpp"

namespace zelk::mock {
namespace {

constexpr Millis origin = 1'797'000'000'000;
// Two minutes past the origin, so that the covered runs include live ones as well as the generated
// history.
constexpr Millis now = origin + 2 * Minute;

std::string upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Holds one dataset and the selection step shared by the tests. The test framework builds a new
// fixture for each test, and the fixed seed gives them all the same runs.
class MetricsTest : public ::testing::Test {
 protected:
  // The runs a metrics request covers, as the service selects them.
  std::vector<domain::PipelineRun> covered(const MetricsQuery& query) const {
    // Two steps: the dataset applies the period, then the query drops the runs that its filters do
    // not cover.
    std::vector<domain::PipelineRun> runs = data_.Runs(now, query.PeriodDays);
    std::erase_if(runs, [&](const domain::PipelineRun& run) { return !query.Covers(run); });
    return runs;
  }

  static MetricsQuery query(const std::string& providers = "", const std::string& orgs = "",
                            const std::string& search = "") {
    // Dereferenced without a check because the period is a fixed valid number; the tests here vary
    // just the filters.
    return *MetricsQuery::Parse("30", providers, orgs, search);
  }

  Dataset data_{21, 3000, origin};
};

TEST_F(MetricsTest, DORACountsTheDeploymentsAmongTheRuns) {
  const std::vector<domain::PipelineRun> runs = covered(query());
  std::int64_t deployments = 0;
  std::int64_t failed = 0;
  for (const domain::PipelineRun& run : runs) {
    // A deployment is a run of the deploy pipeline on main; the same pipeline on another branch
    // does not count.
    if (run.Pipeline != "deploy" || run.Branch != "main") continue;
    // Cancelled and unfinished runs are left out of the denominator, so they neither raise nor
    // lower the failure rate.
    deployments += run.Status == "success" || run.Status == "failure";
    failed += run.Status == "failure";
  }
  // Guards the division below and keeps the test from passing on an empty selection.
  ASSERT_GT(deployments, 0);
  const domain::DORAMetrics dora = ComputeDORA(runs, 30);
  EXPECT_EQ(dora.PeriodDays, 30);
  EXPECT_EQ(dora.DeploymentFrequency.TotalDeployments, deployments);
  EXPECT_EQ(dora.ChangeFailureRate.TotalDeployments, deployments);
  EXPECT_EQ(dora.ChangeFailureRate.FailedDeployments, failed);
  // The rate is a fraction, not a percentage: 3 failures in 40 deployments give 0.075.
  EXPECT_NEAR(dora.ChangeFailureRate.Rate, static_cast<double>(failed) / deployments, 1e-4);
  // Divided by the length of the period, not by the days that saw a deployment: 90 deployments in
  // 30 days give 3 per day.
  EXPECT_NEAR(dora.DeploymentFrequency.DeploymentsPerDay, deployments / 30.0, 0.01);
  EXPECT_GT(dora.LeadTime.MedianMs, 0);
  // The incident count is bounded by the failures, not required to equal them.
  EXPECT_LE(dora.MTTR.IncidentCount, failed);
  const std::set<std::string> ratings{"elite", "high", "medium", "low"};
  for (const std::string& rating : {dora.DeploymentFrequency.Rating, dora.LeadTime.Rating,
                                    dora.ChangeFailureRate.Rating, dora.MTTR.Rating}) {
    EXPECT_TRUE(ratings.contains(rating)) << rating;
  }
}

TEST_F(MetricsTest, CostsAddUpAcrossSummaryWasteRepositoriesAndDays) {
  const std::vector<domain::PipelineRun> runs = covered(query());
  const domain::CostMetrics costs = ComputeCosts(runs, 30, now, data_.Org());
  // Costs cover every ended run, cancelled ones included, unlike the performance figures, which
  // take successes and failures only.
  const auto finished = std::count_if(
      runs.begin(), runs.end(), [](const auto& run) { return domain::IsTerminal(run.Status); });

  double waste = 0;
  for (const domain::WasteCategory& category : costs.WasteBreakdown) {
    waste += category.EstimatedCostUsd;
  }
  // The categories must add up to the summary's waste; the tolerance absorbs small differences in
  // the summed amounts.
  EXPECT_NEAR(costs.Summary.TotalWasteUsd, waste, 0.05);
  EXPECT_GT(costs.Summary.TotalWasteUsd, 0);
  // Waste is a part of the compute cost, so it has to stay below the whole.
  EXPECT_LT(costs.Summary.TotalWasteUsd, costs.Summary.TotalComputeCostUsd);

  // Every repository fits in the breakdown (at most twelve), most expensive first.
  std::int64_t repoRuns = 0;
  double repoCompute = 0;
  for (std::size_t i = 0; i < costs.RepositoryBreakdown.size(); ++i) {
    const domain::RepositoryCost& repo = costs.RepositoryBreakdown[i];
    repoRuns += repo.RunCount;
    repoCompute += repo.ComputeCostUsd;
    if (i > 0) {
      EXPECT_LE(repo.ComputeCostUsd, costs.RepositoryBreakdown[i - 1].ComputeCostUsd);
    }
    // This one is a percentage from 0 to 100: 2 dollars wasted out of 8 give 25.
    EXPECT_NEAR(repo.WastePercentage, 100 * repo.WasteCostUsd / repo.ComputeCostUsd, 0.1);
  }
  EXPECT_EQ(repoRuns, finished);
  EXPECT_NEAR(repoCompute, costs.Summary.TotalComputeCostUsd, 0.1);

  std::int64_t pointRuns = 0;
  for (const domain::CostTrendPoint& point : costs.TrendPoints) pointRuns += point.RunCount;
  // One point for each day of the period. Together with the next check this shows that no ended
  // run falls outside the days or is counted in two of them.
  EXPECT_EQ(costs.TrendPoints.size(), 30u);
  EXPECT_EQ(pointRuns, finished);
  ASSERT_FALSE(costs.OptimizationOpportunities.empty());
  EXPECT_EQ(costs.AvailableProviders.size(), 4u);
}

TEST_F(MetricsTest, PerformanceRatesEachPipelineByItsMedianAndSumsUp) {
  const std::vector<domain::PipelineRun> runs = covered(query());
  const domain::PerformanceMetrics perf = ComputePerformance(runs, query(), now, data_.Org());
  // The expected number of timed runs. A cancelled run stopped early, so its duration would say
  // little about the pipeline's speed.
  const auto timed = std::count_if(runs.begin(), runs.end(), [](const auto& run) {
    return run.Status == "success" || run.Status == "failure";
  });

  std::int64_t pipelines = 0;
  std::int64_t pipelineRuns = 0;
  // Tallies the ratings seen on the pipelines, to be held against the counts in the summary.
  std::map<std::string, std::int64_t> ratings;
  for (const domain::PerformanceConnection& connection : perf.Connections) {
    for (const domain::PipelinePerformance& pipeline : connection.Pipelines) {
      SCOPED_TRACE(pipeline.Repository + " " + pipeline.Pipeline);
      ++pipelines;
      pipelineRuns += pipeline.RunCount;
      ++ratings[pipeline.Rating];
      // The rating has to follow from the reported median itself, so that the two shown values
      // cannot contradict each other.
      EXPECT_EQ(pipeline.Rating, SpeedRating(pipeline.MedianMs));
      EXPECT_EQ(pipeline.ConnectionID, connection.ConnectionID);
      // Minimum, median, 95th percentile and maximum must not cross. Equality is allowed, since a
      // pipeline with a single run has the same value for all four.
      EXPECT_LE(pipeline.MinMs, pipeline.MedianMs);
      EXPECT_LE(pipeline.MedianMs, pipeline.P95Ms);
      EXPECT_LE(pipeline.P95Ms, pipeline.MaxMs);
      EXPECT_FALSE(pipeline.Jobs.empty());
    }
  }
  const domain::PerformanceSummary& summary = perf.Summary;
  EXPECT_EQ(pipelineRuns, timed);
  EXPECT_EQ(summary.Total, pipelines);
  // A rating that no pipeline received reads as 0 from the map, which is what the summary must
  // show too.
  EXPECT_EQ(summary.Fast, ratings["fast"]);
  EXPECT_EQ(summary.Acceptable, ratings["acceptable"]);
  EXPECT_EQ(summary.Slow, ratings["slow"]);
  EXPECT_EQ(summary.Critical, ratings["critical"]);
  EXPECT_LE(perf.TopSuggestions.size(), MaxTopSuggestions);
  EXPECT_FALSE(perf.TopSuggestions.empty());
  EXPECT_TRUE(std::is_sorted(perf.TopSuggestions.begin(), perf.TopSuggestions.end(),
                             [](const auto& a, const auto& b) {
                               const auto rank = [](const std::string& s) {
                                 // Turns severities into sortable numbers: high 0, medium 1,
                                 // anything else 2. Suggestions of equal severity may come in any
                                 // order.
                                 return s == "high" ? 0 : s == "medium" ? 1 : 2;
                               };
                               return rank(a.Severity) < rank(b.Severity);
                             }));
}

TEST_F(MetricsTest, FiltersNarrowTheRunsThatFeedTheMetrics) {
  const RepoProfile& someRepo = data_.Org().Repos.front();
  struct Case {
    const char* Name;
    MetricsQuery Query;
    // Tells whether a repository and its provider may appear under the filter, written
    // independently of the query's own matching.
    std::function<bool(const std::string& repository, const std::string& provider)> Allowed;
  };
  // The provider list has spaces around its entries to show that they are trimmed. The search
  // takes up to four characters from inside the short name, in upper case: "payments" would be
  // searched as "AYME" and must still match.
  const std::vector<Case> cases{
      {"providers", query(" gitlab , jenkins"),
       [](const auto&, const auto& provider) {
         return provider == "gitlab" || provider == "jenkins";
       }},
      {"organisations", query("", someRepo.Org),
       [&](const auto& repository, const auto&) {
         return repository.starts_with(someRepo.Org + "/");
       }},
      {"repository search ignoring case", query("", "", upper(someRepo.ShortName.substr(1, 4))),
       [&](const auto& repository, const auto&) {
         return repository.find(someRepo.ShortName.substr(1, 4)) != std::string::npos;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<domain::PipelineRun> runs = covered(c.Query);
    const domain::CostMetrics costs = ComputeCosts(runs, 30, now, data_.Org());
    const domain::PerformanceMetrics perf = ComputePerformance(runs, c.Query, now, data_.Org());
    // An empty breakdown would let the loops below pass without checking anything.
    ASSERT_FALSE(costs.RepositoryBreakdown.empty());
    for (const domain::RepositoryCost& repo : costs.RepositoryBreakdown) {
      // The provider is looked up through the dataset by repository name, so that the filter's
      // effect is judged against the source data.
      const RepoProfile* profile = data_.Org().FindRepo(repo.Repository);
      ASSERT_NE(profile, nullptr);
      EXPECT_TRUE(c.Allowed(repo.Repository, profile->Provider)) << repo.Repository;
    }
    for (const domain::PerformanceConnection& connection : perf.Connections) {
      for (const domain::PipelinePerformance& pipeline : connection.Pipelines) {
        EXPECT_TRUE(c.Allowed(pipeline.Repository, connection.Provider)) << pipeline.Repository;
      }
    }
  }
}

TEST(MetricsQuery, RejectsAPeriodThatIsNotAPositiveWholeNumber) {
  // Covers zero, a sign, a fraction, a word and a trailing blank; the last shows that the whole
  // text must be a number, not just its beginning.
  for (const char* period : {"0", "-3", "7.5", "week", "7 "}) {
    SCOPED_TRACE(period);
    EXPECT_FALSE(MetricsQuery::Parse(period, "", "", ""));
  }
  // An empty period is not an error: it stands for the default length.
  const Result<MetricsQuery> fallback = MetricsQuery::Parse("", "", "", "");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->PeriodDays, DefaultMetricsPeriodDays);
}

}  // namespace
}  // namespace zelk::mock
