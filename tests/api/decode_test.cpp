/*
 * Checks how response bodies become domain records and what a failed decode reports. decodeOK
 * unwraps a success and decodeError gives a failure's text, so a case is a body and the records or
 * words expected of it. The cases cover accepted bodies (absent, null, unknown and case-variant
 * members), refused ones with the path to the bad member, and texts, which are repaired, made
 * visible and, for runs, kept as views of the body. Further tests look at list capacities, at the
 * arena that holds the jobs, and at decoding in several threads at once.
 */
#include "api/decode.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace zelk::api {
namespace {

// gtest accepts letters, digits and underscores in these names and wants them unique within a
// suite, so a new row needs a name of that form.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

using domain::Job;
using domain::PipelineRun;

// After a failure it returns an empty T, so the test goes on; callers that index into a list first
// ASSERT its size or use at().
template <class T>
T decodeOK(std::string_view body) {
  Result<T> result = decode<T>(body);
  EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().Text());
  return result ? std::move(*result) : T{};
}

// On success it returns a marker that is no error text. A comparison with an expected error then
// fails readably, and a test can ask for success by comparing with the marker.
template <class T>
std::string decodeError(std::string_view body) {
  Result<T> result = decode<T>(body);
  return result ? "<decoded without error>" : result.error().Text();
}

using Runs = std::vector<PipelineRun>;

TEST(DecodeTest, RunsListWithJobs) {
  const auto runs = decodeOK<Runs>(R"json({
    "data": [
      {"id": "8812", "internalId": "run_01HZX", "provider": "github",
       "repository": "acme/api-gateway", "pipeline": "CI", "branch": "main",
       "commit": "Fix retry budget", "commitSha": "3f9c2ab", "commitTimestamp": "2026-03-02T09:58:11Z",
       "status": "failure", "trigger": "push", "startedAt": "2026-03-02T10:00:00Z",
       "updatedAt": "2026-03-02T10:04:12.5+01:00", "url": "https://github.com/acme/api-gateway/actions/runs/8812",
       "durationMs": 252500,
       "jobs": [
         {"name": "build", "status": "success", "startedAt": "2026-03-02T10:00:01Z", "updatedAt": "2026-03-02T10:02:00Z"},
         {"name": "test", "status": "failure", "startedAt": "2026-03-02T10:02:01Z", "updatedAt": "2026-03-02T10:04:12Z"}
       ]},
      {"id": "77", "provider": "gitlab", "repository": "acme/web", "status": "running", "durationMs": 0}
    ],
    "meta": {"count": 2}
  })json");

  // The second run leaves out the fields its body does not send. It does send durationMs as 0,
  // which equals the default, so a sent zero and an absent member look the same.
  const Runs want = {
      PipelineRun{.ID = "8812",
                  .InternalID = "run_01HZX",
                  .Provider = "github",
                  .Repository = "acme/api-gateway",
                  .Pipeline = "CI",
                  .Branch = "main",
                  .Commit = "Fix retry budget",
                  .CommitSha = "3f9c2ab",
                  .CommitTimestamp = "2026-03-02T09:58:11Z",
                  .Status = "failure",
                  .Trigger = "push",
                  .StartedAt = "2026-03-02T10:00:00Z",
                  .UpdatedAt = "2026-03-02T10:04:12.5+01:00",
                  .URL = "https://github.com/acme/api-gateway/actions/runs/8812",
                  .DurationMs = 252500,
                  .Jobs = {Job{"build", "success", "2026-03-02T10:00:01Z", "2026-03-02T10:02:00Z"},
                           Job{"test", "failure", "2026-03-02T10:02:01Z", "2026-03-02T10:04:12Z"}}},
      PipelineRun{.ID = "77", .Provider = "gitlab", .Repository = "acme/web", .Status = "running"},
  };
  EXPECT_EQ(runs, want);
}

// Runs read for a view without jobs are the runs of a full read, their jobs left out, and a
// body is refused by both in the same words, wherever in a job the fault lies.
TEST(DecodeTest, RunsWithoutJobsReadAsAFullReadAndFailAsOne) {
  // Holds what a reader that skips jobs still has to get past: a null item, an escaped name and an
  // unknown member with a list inside.
  const std::string jobs =
      R"([{"name": "build", "status": "success"}, null, {"name": "t\u00e9st", "x": [1]}])";
  const std::string body = R"({"data": [{"id": "1", "jobs": )" + jobs +
                           R"(, "durationMs": 5}, {"id": "2", "jobs": []}, {"id": "3"}]})";
  Runs full = decodeOK<Runs>(body);
  ASSERT_EQ(full.size(), 3u);
  ASSERT_EQ(full[0].Jobs.size(), 3u);
  // Clearing the jobs of the full read gives the expected value, so the two ways of reading are
  // compared with each other. The members after jobs, such as durationMs, show that skipping ends
  // at the right place.
  for (PipelineRun& run : full) run.Jobs.clear();
  EXPECT_EQ(decodeOK<RunsWithoutJobs>(body).Runs, full);

  // The faults go from shape to syntax: no list, an item of the wrong type, members of the wrong
  // type, a lacking comma, a bad escape and a literal cut short. Skipping jobs without checking
  // them would let these through.
  for (const std::string fault :
       {R"(5)", R"([5])", R"([{"name": 5}])", R"([{"name": "a"}, {"startedAt": [] }])",
        R"([{"name": "a"} {"name": "b"}])", R"([{"name": "a\q"}])", R"([{"name": "a"}, tru])"}) {
    const std::string faulty = R"({"data": [{"id": "1"}, {"id": "2", "jobs": )" + fault + "}]}";
    const std::string error = decodeError<Runs>(faulty);
    // If both readers accepted the faulty body, both would give the success marker and the
    // comparison below would hold; this line rules that out.
    EXPECT_NE(error, "<decoded without error>") << fault;
    EXPECT_EQ(decodeError<RunsWithoutJobs>(faulty), error) << fault;
  }
}

TEST(DecodeTest, SingleRun) {
  const auto run = decodeOK<PipelineRun>(
      R"json({"data": {"id": "42", "provider": "jenkins", "repository": "infra", "durationMs": 1500,
                       "jobs": [{"name": "deploy", "status": "queued"}]}})json");
  EXPECT_EQ(run, (PipelineRun{.ID = "42",
                              .Provider = "jenkins",
                              .Repository = "infra",
                              .DurationMs = 1500,
                              .Jobs = {Job{.Name = "deploy", .Status = "queued"}}}));
}

TEST(DecodeTest, ConnectionsAndRepositories) {
  const auto connections = decodeOK<std::vector<domain::Connection>>(R"json({"data": [
    {"id": "c1", "tenantId": "t9", "provider": "bitbucket", "providerAccountId": "acme-team",
     "scopes": ["repo", "pipeline"], "orgs": ["acme", "acme-labs"], "selectedRepos": ["a", "b", "c"],
     "createdAt": "2025-11-01T08:00:00Z"},
    {"id": "c2", "provider": "github", "orgs": []}
  ]})json");
  ASSERT_EQ(connections.size(), 2u);
  EXPECT_EQ(connections[0], (domain::Connection{.ID = "c1",
                                                .TenantID = "t9",
                                                .Provider = "bitbucket",
                                                .ProviderAccountID = "acme-team",
                                                .Scopes = {"repo", "pipeline"},
                                                .Orgs = {"acme", "acme-labs"},
                                                .SelectedRepos = {"a", "b", "c"},
                                                .CreatedAt = "2025-11-01T08:00:00Z"}));
  // An empty list that was sent and lists that were left out give the same record.
  EXPECT_EQ(connections[1], (domain::Connection{.ID = "c2", .Provider = "github"}));

  const auto repos = decodeOK<std::vector<domain::Repository>>(
      R"json({"data": [{"name": "acme/web", "provider": "gitlab", "connectionId": "c2"}]})json");
  EXPECT_EQ(repos, (std::vector<domain::Repository>{{"acme/web", "gitlab", "c2"}}));
}

TEST(DecodeTest, DORAMetrics) {
  // fifthMetric is unknown and stands before periodDays, so reading must resume correctly after a
  // skipped object. deploymentsPerDay is sent as a plain 3 and must still be accepted where
  // fractions are allowed.
  const auto dora = decodeOK<domain::DORAMetrics>(R"json({"data": {
    "deploymentFrequency": {"deploymentsPerDay": 3, "totalDeployments": 90, "rating": "Elite"},
    "leadTime": {"medianMs": 5400000, "rating": "high"},
    "changeFailureRate": {"rate": 0.125, "failedDeployments": 4, "totalDeployments": 32, "rating": "medium"},
    "mttr": {"medianMs": 1800000, "incidentCount": 2, "rating": "low"},
    "fifthMetric": {"value": 1},
    "periodDays": 30
  }})json");
  EXPECT_EQ(dora, (domain::DORAMetrics{
                      .DeploymentFrequency = {3.0, 90, "Elite"},
                      .LeadTime = {5400000, "high"},
                      .ChangeFailureRate = {0.125, 4, 32, "medium"},
                      .MTTR = {1800000, 2, "low"},
                      .PeriodDays = 30,
                  }));
}

TEST(DecodeTest, CostMetrics) {
  const auto costs = decodeOK<domain::CostMetrics>(R"json({"data": {
    "summary": {"totalComputeCostUsd": 1234.56, "developerWaitTimeCostUsd": 800, "totalWasteUsd": 99.5},
    "wasteBreakdown": [{"category": "flaky", "label": "Flaky reruns", "runCount": 12,
                        "totalDurationMs": 3600000, "estimatedCostUsd": 42.1}],
    "trendPoints": [{"periodStart": "2026-02-01", "periodEnd": "2026-02-08", "computeCostUsd": 300.25,
                     "wasteCostUsd": 20, "runCount": 140}],
    "repositoryBreakdown": [{"repository": "acme/api", "runCount": 300, "computeCostUsd": 600,
                             "wasteCostUsd": 60, "wastePercentage": 1}],
    "optimizationOpportunities": [{"title": "Cache dependencies", "description": "Saves 2 min per run",
                                   "potentialSavingsPerMonthUsd": 120, "repository": "acme/api",
                                   "pipeline": "CI"}],
    "availableProviders": ["github", "gitlab"],
    "availableOrganisations": ["acme"]
  }})json");
  // The inner braces fill the records by position, so reordering fields in a domain type breaks
  // these values or shifts them. {"flaky", "Flaky reruns", 12, 3600000, 42.1}, for one, is
  // category, label, runCount, totalDurationMs and estimatedCostUsd.
  EXPECT_EQ(costs, (domain::CostMetrics{
                       .Summary = {1234.56, 800, 99.5},
                       .WasteBreakdown = {{"flaky", "Flaky reruns", 12, 3600000, 42.1}},
                       .TrendPoints = {{"2026-02-01", "2026-02-08", 300.25, 20, 140}},
                       .RepositoryBreakdown = {{"acme/api", 300, 600, 60, 1}},
                       .OptimizationOpportunities = {{"Cache dependencies", "Saves 2 min per run",
                                                      120, "acme/api", "CI"}},
                       .AvailableProviders = {"github", "gitlab"},
                       .AvailableOrganisations = {"acme"},
                   }));
}

TEST(DecodeTest, PerformanceMetricsKeepAbsentOptionalTextsApartFromEmptyOnes) {
  const auto perf = decodeOK<domain::PerformanceMetrics>(R"json({"data": {
    "summary": {"fast": 3, "acceptable": 2, "slow": 1, "critical": 1, "total": 7,
                "overallMedianMs": 240000, "overallP95Ms": 900000, "degradingCount": 2,
                "improvingCount": 1, "suggestionCount": 4, "totalComputeCostUsd": 51.2,
                "totalDevWaitCostUsd": 310.75},
    "connections": [
      {"connectionId": "c1", "provider": "github", "providerAccountId": "acme",
       "pipelines": [{
         "repository": "acme/api", "connectionId": "c1", "pipeline": "CI", "branch": "main",
         "runCount": 40, "medianMs": 300000, "avgMs": 320000, "p95Ms": 700000, "minMs": 120000,
         "maxMs": 900000, "totalDurationMs": 12800000, "attendedDurationMs": 6400000,
         "computeCostUsd": 12.5, "devWaitCostUsd": 80, "trend": "degrading",
         "trendChangePercent": -12.5, "rating": "slow",
         "jobs": [{"name": "test", "runCount": 40, "medianMs": 200000, "avgMs": 210000,
                   "p95Ms": 400000, "minMs": 90000, "maxMs": 500000, "shareOfPipelineDuration": 0.66}],
         "suggestions": [{"category": "cache", "severity": "high", "title": "Cache", "description": "d",
                          "pipelineKey": "github:acme/api:CI", "jobName": "test", "metricValue": 0.4}],
         "configChecks": [{"check": "timeout", "label": "Timeout set", "status": "fail", "detail": null},
                          {"check": "cache", "label": "Cache used", "status": "pass", "detail": ""}]
       }]},
      {"connectionId": "c2", "provider": "gitlab", "pipelines": []}
    ],
    "trendPoints": [{"periodStart": "2026-02-01", "periodEnd": "2026-02-08", "medianMs": 250000,
                     "p95Ms": 800000, "runCount": 90}],
    "topSuggestions": [
      {"severity": "medium", "title": "A", "jobName": null},
      {"severity": "", "title": "B"},
      {"title": "C", "jobName": ""}
    ]
  }})json");

  EXPECT_EQ(perf.Summary,
            (domain::PerformanceSummary{3, 2, 1, 1, 7, 240000, 900000, 2, 1, 4, 51.2, 310.75}));
  ASSERT_EQ(perf.Connections.size(), 2u);
  EXPECT_TRUE(perf.Connections[1].Pipelines.empty());
  ASSERT_EQ(perf.Connections[0].Pipelines.size(), 1u);
  const domain::PipelinePerformance& pipeline = perf.Connections[0].Pipelines[0];
  EXPECT_EQ(pipeline.Repository, "acme/api");
  EXPECT_EQ(pipeline.AttendedDurationMs, 6400000);
  EXPECT_EQ(pipeline.Trend, "degrading");
  EXPECT_EQ(pipeline.TrendChangePercent, -12.5);
  // Fractions are compared exactly. 0.66 has no exact binary form, so the decoder has to round it
  // to the same value as the compiler does.
  EXPECT_EQ(
      pipeline.Jobs,
      (std::vector<domain::JobPerf>{{"test", 40, 200000, 210000, 400000, 90000, 500000, 0.66}}));
  EXPECT_EQ(pipeline.Suggestions,
            (std::vector<domain::Suggestion>{
                {"cache", "high", "Cache", "d", "github:acme/api:CI", "test", 0.4}}));
  ASSERT_EQ(pipeline.ConfigChecks.size(), 2u);
  EXPECT_EQ(pipeline.ConfigChecks[0].Detail, std::nullopt);
  EXPECT_EQ(pipeline.ConfigChecks[1].Detail, std::optional<std::string>(""));
  EXPECT_EQ(perf.TrendPoints, (std::vector<domain::PerformanceTrendPoint>{
                                  {"2026-02-01", "2026-02-08", 250000, 800000, 90}}));
  ASSERT_EQ(perf.TopSuggestions.size(), 3u);
  // The three suggestions send jobName as null, not at all, and as an empty text. The first two
  // give no value; an empty text that was sent gives an optional that holds "".
  EXPECT_EQ(perf.TopSuggestions[0].JobName, std::nullopt);
  EXPECT_EQ(perf.TopSuggestions[1].JobName, std::nullopt);
  EXPECT_EQ(perf.TopSuggestions[2].JobName, std::optional<std::string>(""));
}

TEST(DecodeTest, KeysDifferingInASCIICaseMatchAndExactKeysWin) {
  // Escaped keys are compared after unescaping: "d\u0061ta" is "data".
  const auto runs = decodeOK<Runs>(R"json({"d\u0061ta": [
    {"ID": "upper", "REPOSITORY": "acme/x", "DurationMS": 5},
    {"id": "exact", "Id": "variant after", "Jobs": [{"name": "variant"}], "jobs": [{"name": "exact"}]},
    {"Id": "variant before", "id": "exact"},
    {"\u0069d": "escaped"}
  ]})json");
  // The second run sends the exact id before its variant and the third sends it after, so the
  // exact key has to win in either order, not just the first or the last one read.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].ID, "upper");
  EXPECT_EQ(runs[0].Repository, "acme/x");
  EXPECT_EQ(runs[0].DurationMs, 5);
  EXPECT_EQ(runs[1].ID, "exact");
  // The variant key's list came first. The exact key's list must replace it, not add to it, so one
  // job remains.
  EXPECT_EQ(runs[1].Jobs, (domain::JobList{Job{.Name = "exact"}}));
  EXPECT_EQ(runs[2].ID, "exact");
  EXPECT_EQ(runs[3].ID, "escaped");

  // Only ASCII letters fold: a key with the dotless i is another key.
  EXPECT_EQ(decodeOK<PipelineRun>("{\"data\": {\"\xc4\xb1\x64\": \"x\"}}").ID, "");
  EXPECT_EQ(decodeOK<Runs>(R"json({"DATA": [{"id": "1"}]})json").size(), 1u);
}

TEST(DecodeTest, NullOrAbsentMembersLeaveZeroValues) {
  const auto runs = decodeOK<Runs>(R"json({"data": [
    {"id": null, "provider": null, "durationMs": null, "jobs": null, "status": null},
    {},
    null,
    {"jobs": [null, {"name": "lint", "status": null}]}
  ]})json");
  // A null item keeps its place as a default record. Dropping it would give three runs and shift
  // the index of those behind it.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0], PipelineRun{});
  EXPECT_EQ(runs[1], PipelineRun{});
  EXPECT_EQ(runs[2], PipelineRun{});
  EXPECT_EQ(runs[3].Jobs, (domain::JobList{Job{}, Job{.Name = "lint"}}));

  const auto orgs = decodeOK<std::vector<domain::Connection>>(
      R"json({"data": [{"orgs": ["a", null, "c"], "scopes": null}]})json");
  // A null within a list of texts likewise becomes an empty text, so "c" stays at index 2.
  EXPECT_EQ(orgs.at(0).Orgs, (std::vector<std::string>{"a", "", "c"}));

  EXPECT_EQ(decodeOK<domain::DORAMetrics>(R"json({"data": {}})json"), domain::DORAMetrics{});
  EXPECT_EQ(decodeOK<domain::CostMetrics>(R"json({"data": {"summary": null}})json"),
            domain::CostMetrics{});
}

TEST(DecodeTest, MissingOrNullDataGivesEmptyResult) {
  EXPECT_TRUE(decodeOK<Runs>(R"json({"data": null})json").empty());
  EXPECT_TRUE(decodeOK<Runs>(R"json({"meta": {"page": 1}})json").empty());
  EXPECT_EQ(decodeOK<domain::PerformanceMetrics>(R"json({"data": null})json"),
            domain::PerformanceMetrics{});
  // The body has to be an object but need not hold data: {} gives a default run, while a body of
  // null is refused among the failure cases below.
  EXPECT_EQ(decodeOK<PipelineRun>("{}"), PipelineRun{});
}

TEST(DecodeTest, UnknownMembersOfAnyShapeAreIgnored) {
  // Unknown members stand before, inside and after those that are read, with lists and objects
  // nested in them. Skipping one must end exactly at its last token, or the next known member
  // would be missed.
  const auto runs = decodeOK<Runs>(R"json({"links": {"next": null}, "data": [
    {"id": "1", "labels": {"team": ["core", {"deep": [1, 2.5, true]}]}, "retries": 3,
     "flaky": false, "durationMs": 10, "extra": null, "jobs": [{"name": "x", "logs": [1, 2]}]}
  ], "total": 1})json");
  EXPECT_EQ(runs, (Runs{PipelineRun{.ID = "1", .DurationMs = 10, .Jobs = {Job{.Name = "x"}}}}));
}

TEST(DecodeTest, IntegerAndNumberFieldsAcceptTheirRanges) {
  const auto runs = decodeOK<Runs>(R"json({"data": [
    {"durationMs": 9223372036854775807}, {"durationMs": -9223372036854775808}, {"durationMs": -0}
  ]})json");
  ASSERT_EQ(runs.size(), 3u);
  // The two ends of the signed 64-bit range must arrive unchanged, which reading them through a
  // double would not manage: it would round the greatest value up to 9223372036854775808.
  EXPECT_EQ(runs[0].DurationMs, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(runs[1].DurationMs, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(runs[2].DurationMs, 0);

  struct NumberCase {
    std::string json;
    double want;
  };
  // The fourth number is the greatest unsigned 64-bit integer. A field that allows fractions takes
  // it, rounded to the nearest double, although an integer field refuses values above
  // 9223372036854775807.
  for (const NumberCase& c :
       std::vector<NumberCase>{{"3", 3.0},
                               {"1e3", 1000.0},
                               {"-2.5E-3", -0.0025},
                               {"18446744073709551615", 18446744073709551615.0},
                               {"-9223372036854775808", -9223372036854775808.0}}) {
    // The number goes into the body in its written form, so the parser meets the exponent, the
    // sign or the long digits themselves.
    const auto dora = decodeOK<domain::DORAMetrics>(
        R"({"data": {"deploymentFrequency": {"deploymentsPerDay": )" + c.json + "}}}");
    EXPECT_EQ(dora.DeploymentFrequency.DeploymentsPerDay, c.want) << c.json;
  }
}

// Decoding failures: the whole body fails and the message names the member that held the
// bad value, so one mistyped field cannot silently zero a report.
struct FailureCase {
  std::string name;
  // Points to decodeError for one record type. The instances share this signature, so rows for
  // different records fit into one table and one test body.
  std::string (*decodeError)(std::string_view body);
  std::string body;
  std::string want;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class DecodeFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(DecodeFailureTest, FailsWholeDecodeNamingTheMember) {
  EXPECT_EQ(GetParam().decodeError(GetParam().body), GetParam().want);
}

// The path is made of member names as sent and indexes from zero: data[3].durationMs is in the
// fourth run. The empty records in front move the fault away from index 0, so a fixed index would
// not pass. When the body itself has the wrong type there is no path, and the text goes straight
// on to what was expected.
INSTANTIATE_TEST_SUITE_P(
    WrongTypes, DecodeFailureTest,
    testing::Values(
        FailureCase{"NumberForText", decodeError<Runs>, R"({"data": [{"id": 42}]})",
                    "decoding response: data[0].id: expected a string, got a number"},
        FailureCase{"TextForInteger", decodeError<Runs>,
                    R"({"data": [{}, {}, {}, {"durationMs": "1500"}]})",
                    "decoding response: data[3].durationMs: expected an integer, got a string"},
        FailureCase{"ObjectForList", decodeError<Runs>, R"({"data": [{"jobs": {}}]})",
                    "decoding response: data[0].jobs: expected an array, got an object"},
        FailureCase{"ObjectForTopLevelList", decodeError<Runs>, R"({"data": {"id": "1"}})",
                    "decoding response: data: expected an array, got an object"},
        FailureCase{"ListForRecord", decodeError<PipelineRun>, R"({"data": []})",
                    "decoding response: data: expected an object, got an array"},
        FailureCase{"BooleanInNestedList", decodeError<Runs>,
                    R"({"data": [{}, {"jobs": [{}, {"name": true}]}]})",
                    "decoding response: data[1].jobs[1].name: expected a string, got a boolean"},
        FailureCase{"NumberInTextList", decodeError<std::vector<domain::Connection>>,
                    R"({"data": [{"orgs": ["acme", 7]}]})",
                    "decoding response: data[0].orgs[1]: expected a string, got a number"},
        FailureCase{"TextForNumber", decodeError<domain::DORAMetrics>,
                    R"({"data": {"deploymentFrequency": {"deploymentsPerDay": "3"}}})",
                    "decoding response: data.deploymentFrequency.deploymentsPerDay: expected a "
                    "number, got a string"},
        FailureCase{"NumberForOptionalText", decodeError<domain::PerformanceMetrics>,
                    R"({"data": {"topSuggestions": [{"jobName": 5}]}})",
                    "decoding response: data.topSuggestions[0].jobName: expected a string, got a "
                    "number"},
        FailureCase{"TextForRecord", decodeError<domain::CostMetrics>,
                    R"({"data": {"summary": "none"}})",
                    "decoding response: data.summary: expected an object, got a string"},
        FailureCase{"CaseVariantKeyNamedAsSent", decodeError<Runs>,
                    R"({"data": [{"DurationMs": "x"}]})",
                    "decoding response: data[0].DurationMs: expected an integer, got a string"},
        FailureCase{"WrongTypeInEnvelope", decodeError<Runs>, R"({"data": "runs"})",
                    "decoding response: data: expected an array, got a string"},
        FailureCase{"BodyIsAList", decodeError<Runs>, R"([{"id": "1"}])",
                    "decoding response: expected an object, got an array"},
        FailureCase{"BodyIsNull", decodeError<Runs>, "null",
                    "decoding response: expected an object, got null"}),
    caseName<FailureCase>);

// The spelling decides, not the value: 1e3 and 7.0 are whole but refused, and the message shows
// them as parsed, 1000 and 7. 9223372036854775808 still fits an unsigned 64-bit integer, so it is
// read and its member can be named. 99999999999999999999 and -9223372036854775809 fit neither
// form, so they fail as invalid JSON, without a path.
INSTANTIATE_TEST_SUITE_P(
    IntegerFields, DecodeFailureTest,
    testing::Values(
        FailureCase{"Fraction", decodeError<Runs>, R"({"data": [{"durationMs": 1500.5}]})",
                    "decoding response: data[0].durationMs: expected an integer, got 1500.5 (a "
                    "number with a fraction or exponent)"},
        FailureCase{"Exponent", decodeError<Runs>, R"({"data": [{"durationMs": 1e3}]})",
                    "decoding response: data[0].durationMs: expected an integer, got 1000 (a "
                    "number with a fraction or exponent)"},
        FailureCase{"ZeroFraction", decodeError<Runs>, R"({"data": [{"durationMs": 7.0}]})",
                    "decoding response: data[0].durationMs: expected an integer, got 7 (a number "
                    "with a fraction or exponent)"},
        FailureCase{"LeadTimeFraction", decodeError<domain::DORAMetrics>,
                    R"({"data": {"leadTime": {"medianMs": 2.5}}})",
                    "decoding response: data.leadTime.medianMs: expected an integer, got 2.5 (a "
                    "number with a fraction or exponent)"},
        FailureCase{"P95Exponent", decodeError<domain::PerformanceMetrics>,
                    R"({"data": {"connections": [{"pipelines": [{"p95Ms": 1.5e3}]}]}})",
                    "decoding response: data.connections[0].pipelines[0].p95Ms: expected an "
                    "integer, got 1500 (a number with a fraction or exponent)"},
        FailureCase{"AboveSigned64", decodeError<Runs>,
                    R"({"data": [{"durationMs": 9223372036854775808}]})",
                    "decoding response: data[0].durationMs: expected an integer in the signed "
                    "64-bit range, got 9223372036854775808"},
        FailureCase{"Beyond64Bits", decodeError<Runs>,
                    R"({"data": [{"durationMs": 99999999999999999999}]})",
                    "decoding response: invalid JSON: malformed number, or an integer beyond 64 "
                    "bits"},
        FailureCase{"BelowSigned64", decodeError<Runs>,
                    R"({"data": [{"durationMs": -9223372036854775809}]})",
                    "decoding response: invalid JSON: malformed number, or an integer beyond 64 "
                    "bits"}),
    caseName<FailureCase>);

// A body of blanks and line ends counts as empty and gives the same words as one without a byte,
// not the invalid JSON message.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DecodeFailureTest,
    testing::Values(FailureCase{"Empty", decodeError<Runs>, "",
                                "decoding response: unexpected end of JSON input"},
                    FailureCase{"OnlyBlanks", decodeError<domain::DORAMetrics>, " \r\n\t",
                                "decoding response: unexpected end of JSON input"}),
    caseName<FailureCase>);

TEST(DecodeTest, MalformedBodiesFailAsInvalidJSON) {
  // Faults in members nothing reads, and faults behind a member of the wrong type, are
  // reported as what they are: the body is not JSON.
  for (const std::string body :
       {"<html><body>Bad Gateway</body></html>", R"({"data": [{"id": "1"})",
        R"({"data": []} trailing)", R"({"data": []}{})", R"({"data": [], "x": tru})",
        R"({"data": [], "x": [1,]})", R"({"data": [], "x": {"y": nul}})",
        R"({"data": [], "x": "bad \q escape"})", R"({"data": [], "x": 99999999999999999999})",
        R"({"data": [], "x": 01})", R"({"data": [], "x": [1 2]})",
        R"({"data": [{"id": 7}, {"id": tru}]})", R"({"data": [{"id": 7}], "x": [})",
        R"({"data": [], "DATA": [}, "Data": 1})", "{\"data\": [{\"id\": \"a\nb\"}]}",
        R"({"data": [{"id": "1"}]]})"}) {
    // In rows such as {"data": [{"id": 7}], "x": [} the wrong type is met first, yet the syntax
    // fault is what must be reported. A type error can therefore be given only once the rest of
    // the body has been checked.
    EXPECT_TRUE(decodeError<Runs>(body).starts_with("decoding response: invalid JSON: ")) << body;
  }
}

// The decoder walks the parser's index of the body and checks the grammar itself; these are
// the places where that walk could accept what the full parse refuses, or the reverse.
TEST(DecodeTest, AcceptsExactlyWhatTheFullParseAccepts) {
  // Builds a body whose unread member x holds that many arrays, one inside the other, around the
  // given text, so the depth is tested in a part that is merely skipped.
  const auto nested = [](int levels, std::string_view inside) {
    return R"({"data": [], "x": )" + std::string(levels, '[') + std::string(inside) +
           std::string(levels, ']') + "}";
  };
  // The root object is one level: 1022 arrays holding something reach the deepest level the
  // full parse allows, and an empty array one level deeper holds nothing.
  EXPECT_EQ(decodeError<Runs>(nested(1022, "1")), "<decoded without error>");
  EXPECT_EQ(decodeError<Runs>(nested(1023, "")), "<decoded without error>");
  // The first two bodies are one level deeper than those accepted above, one holding a value and
  // one empty. The last is deep enough that a walk calling itself for each level could run out of
  // stack; it has to be refused like the others.
  for (const std::string& body : {nested(1023, "1"), nested(1024, ""), nested(200'000, "")}) {
    EXPECT_TRUE(decodeError<Runs>(body).starts_with("decoding response: invalid JSON: "))
        << body.size();
  }

  for (const std::string& body : std::vector<std::string>{
           std::string("{\"data\": [{\"id\": \"a\0b\"}]}", 23), R"({"data": [], "x\u12": 1})",
           R"({"data": [], "x": {"y": ["\uD800"]}})", R"({"data": [], "x": -})",
           R"({"data": [], "x": 1.})", R"({"data": [], "x": truex})", R"({"data": [], "x": "a"b})",
           R"({"data": [], "x": [1,2]]})", R"({"data": [{"durationMs": 12a}]})",
           R"({"data": [{"durationMs": 00}]})", R"({"data": [{"id": "1"},]})",
           R"({"data": [{"id" "1"}]})", R"({"data": [{"id": "1" "x": 1}]})", R"({"data": [], })",
           R"({"data": [{"jobs": [{"name": "a"}}]}]})"}) {
    EXPECT_TRUE(decodeError<Runs>(body).starts_with("decoding response: invalid JSON: ")) << body;
  }

  // Blanks, tabs and line ends stand around the colons, commas and brackets. One long integer ends
  // at a blank and the next directly at its brace, so the digit reader must stop at either. The
  // longest has 19 digits and still fits a signed 64-bit integer.
  const auto runs = decodeOK<Runs>(
      "{ \"data\" :\n[ { \"id\" : \"a\\\"b\" ,\t\"durationMs\" :\r\n0 } ,{\"durationMs\":-0 },"
      "{\"durationMs\" : 123456789012345678 },{\"durationMs\":1234567890123456789} ] ,"
      "\"x\": [ true , false , null , -1.5e-3 , { } , [ ] , \"\\u00e9\" ] } \n");
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].ID, "a\"b");
  EXPECT_EQ(runs[0].DurationMs, 0);
  EXPECT_EQ(runs[1].DurationMs, 0);
  EXPECT_EQ(runs[2].DurationMs, 123456789012345678);
  EXPECT_EQ(runs[3].DurationMs, 1234567890123456789);
}

// A list is sized once: a short one by counting its items, a long one from the items among its
// first tokens, counting the rest when that estimate falls short, and counting all of them
// where estimates would claim more memory than the body's size.
TEST(DecodeTest, ListsAreSizedOnceHoweverTheirItemsVary) {
  struct SizeCase {
    int bigRuns;
    int jobsOfBigRuns;
    int smallRuns;
    double slack;  // how much room beyond the runs the list may keep
  };
  // The big runs come first and the small ones, with just an id, after them. An estimate made from
  // the first tokens therefore sees runs that are longer than those to come.
  const auto list = [](const SizeCase& c) {
    std::string jobs;
    // Jobs far smaller in the body than decoded, so that estimates for long lists of them
    // pass the body's size.
    for (int j = 0; j < c.jobsOfBigRuns; ++j) jobs += std::string(j ? "," : "") + "{}";
    std::string body = R"({"data": [)";
    for (int i = 0; i < c.bigRuns + c.smallRuns; ++i) {
      body += std::string(i ? "," : "") + R"({"id": ")" + std::to_string(i) + '"';
      body += i < c.bigRuns ? R"(, "jobs": [)" + jobs + "]}" : "}";
    }
    return body + "]}";
  };
  // With 200 big runs before 20,000 small ones, the first tokens suggest far too few runs; no
  // slack is allowed, so the list must end with room for exactly 20,200. The 2,000 equal runs may
  // keep room for up to 2,200. In the last row, three runs with 1,000 jobs each may keep room for
  // four, since 3 * 1.5 is 4.5 and the cast drops the fraction.
  for (const SizeCase& c :
       {SizeCase{3, 3, 0, 0}, SizeCase{2000, 3, 0, 0.1}, SizeCase{200, 3, 20'000, 0},
        SizeCase{0, 0, 20'000, 0.1}, SizeCase{3, 1000, 0, 0.5}}) {
    const auto runs = decodeOK<Runs>(list(c));
    const auto total = static_cast<std::size_t>(c.bigRuns) + static_cast<std::size_t>(c.smallRuns);
    ASSERT_EQ(runs.size(), total);
    EXPECT_EQ(runs.back().ID, std::to_string(total - 1));
    EXPECT_LE(runs.capacity(), static_cast<std::size_t>(static_cast<double>(total) * (1 + c.slack)))
        << c.bigRuns << " + " << c.smallRuns;
    for (const PipelineRun& run : runs) {
      // The distance from data() is the run's index, which works because the loop takes the runs
      // by reference. Big runs must have their jobs and the small ones none.
      EXPECT_EQ(run.Jobs.size(),
                static_cast<std::size_t>(&run - runs.data() < c.bigRuns ? c.jobsOfBigRuns : 0));
      // Job lists get no slack, not even those of 1,000 jobs.
      EXPECT_EQ(run.Jobs.capacity(), run.Jobs.size());
    }
  }
}

TEST(DecodeTest, EscapedKeysMatchTheirMembers) {
  const auto runs = decodeOK<Runs>(R"({"d\u0061ta": [{"\u0069d": "7", "br\u0061nch": "m"}]})");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].ID, "7");
  EXPECT_EQ(runs[0].Branch, "m");
}

// Run texts are views of the body unless decoding changed them, and the runs keep the body
// alive after everything else has let go of it.
TEST(DecodeTest, RunTextsPointIntoTheBodyTheRunsKeepAlive) {
  auto body = std::make_shared<const ResponseBody>(std::string_view(
      R"({"data": [{"id": "7", "repository": "acme/web", "branch": "feat\/x",)"
      R"( "pipeline": "a\u001bb", "jobs": [{"name": "lint", "status": "a\u001bb"}]}]})"));
  // Watches the body without owning it, so expired() tells when the last owner has let go. The
  // plain pointers below are kept for comparing addresses.
  const std::weak_ptr<const ResponseBody> watch = body;
  const char* const begin = body->data();
  const char* const end = begin + body->size();
  // True when a text's first byte and its end both lie within the body, which means that the text
  // is a view and not a copy.
  const auto inBody = [&](const domain::Text& text) {
    return text.data() >= begin && text.data() + text.size() <= end;
  };

  // Moving gives up the test's own reference. One kept here would hold the body alive whatever the
  // runs did, and the later checks of the watch could not tell who owns it.
  Result<Runs> runs = decode<Runs>(std::move(body));
  ASSERT_TRUE(runs) << runs.error().Text();
  const PipelineRun& run = runs->at(0);
  EXPECT_TRUE(inBody(run.ID));
  EXPECT_TRUE(inBody(run.Repository));
  EXPECT_TRUE(inBody(run.Jobs.at(0).Name));
  // The name beside it is still a view: one job can mix texts that point into the body with texts
  // that were changed and had to be copied.
  EXPECT_EQ(run.Jobs.at(0).Status, "a^[b");
  EXPECT_FALSE(inBody(run.Jobs.at(0).Status));
  EXPECT_EQ(run.Branch, "feat/x");  // unescaped, so a copy of its own
  EXPECT_FALSE(inBody(run.Branch));
  EXPECT_EQ(run.Pipeline, "a^[b");  // cleaned, so a copy of its own
  EXPECT_FALSE(inBody(run.Pipeline));

  EXPECT_FALSE(watch.expired());
  const Runs copies = *runs;
  // Replacing the original list leaves the copies as owners, so the body must still be there for
  // their texts to be read.
  runs = Runs{};
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(copies.at(0).Repository, "acme/web");
  // OwnedCopy gives the run texts of its own, its jobs included. It is made while the body is
  // still alive and read afterwards, when the body is gone.
  const PipelineRun owned = domain::OwnedCopy(copies.at(0));
  const_cast<Runs&>(copies).clear();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(owned.Repository, "acme/web");
  EXPECT_EQ(owned.Jobs.at(0).Name, "lint");
  EXPECT_EQ(owned.Jobs.at(0).Status, "a^[b");
  // The job list of the owned copy has an arena too, but one that refers to no body; otherwise it
  // would keep the response in memory.
  EXPECT_TRUE(owned.Jobs.Arena()->Body().empty());
}

// The jobs of all the runs of a response lie in one arena, sealed before the runs are handed
// over, which each list keeps alive: a run taken out of its list outlives the list.
TEST(DecodeTest, JobsOfAResponseShareOneSealedArena) {
  auto runs = decodeOK<Runs>(R"({"data": [{"id": "1", "jobs": [{"name": "a"}, {"name": "b"}]},)"
                             R"( {"id": "2"}, {"id": "3", "jobs": [{"name": "c"}]}]})");
  ASSERT_EQ(runs.size(), 3u);
  const std::shared_ptr<domain::RecordArena> arena = runs[0].Jobs.Arena();
  ASSERT_NE(arena, nullptr);
  // The run in between has no jobs, so just the first and the third are compared.
  EXPECT_EQ(runs[2].Jobs.Arena(), arena);
  EXPECT_TRUE(runs[0].Jobs.RecordsIn(*arena));
  EXPECT_TRUE(runs[2].Jobs.RecordsIn(*arena));
  // Once sealed, the arena hands out no more room: even this small request gives null.
  EXPECT_EQ(arena->Allocate(1, 1), nullptr);

  const std::weak_ptr<domain::RecordArena> watch = arena;
  // The run is taken out before its list is replaced by that of another response, then put into
  // the new list. Its jobs must still be read from the first arena, so the job is "c" and not "d".
  PipelineRun kept = std::move(runs[2]);
  runs = decodeOK<Runs>(R"({"data": [{"id": "4", "jobs": [{"name": "d"}]}]})");
  runs[0] = std::move(kept);
  EXPECT_EQ(runs[0].Jobs.at(0).Name, "c");
  EXPECT_EQ(runs[0].ID, "3");
  EXPECT_FALSE(watch.expired());
  runs.clear();
  // The one owner left is the local variable, so the lists have given up their references,
  // including that of the run which was moved between them.
  EXPECT_EQ(arena.use_count(), 1);
}

TEST(DecodeTest, RunsOfARepairedBodyKeepTheRepairedCopy) {
  // The byte \xe9 followed by a quote is not UTF-8, so decoding makes a repaired copy. The id
  // needed no repair itself, but a view of it left on the original would dangle once that is
  // released.
  auto body = std::make_shared<const ResponseBody>(
      std::string_view("{\"data\": [{\"id\": \"1\", \"repository\": \"caf\xe9\"}]}"));
  const std::weak_ptr<const ResponseBody> original = body;
  Result<Runs> runs = decode<Runs>(std::move(body));
  ASSERT_TRUE(runs) << runs.error().Text();
  EXPECT_TRUE(original.expired());  // the runs point into the repaired copy only
  EXPECT_EQ(runs->at(0).Repository, "caf\xef\xbf\xbd");
  EXPECT_EQ(runs->at(0).ID, "1");
}

TEST(DecodeTest, FailureKeepsTheInnerErrorReachable) {
  const Result<Runs> result = decode<Runs>(R"({"data": [{"id": 1}]})");
  ASSERT_FALSE(result.has_value());
  ASSERT_NE(result.error().Inner(), nullptr);
  // The inner error has the path and the reason without the "decoding response: " prefix, which
  // the outer one adds.
  EXPECT_EQ(result.error().Inner()->Text(), "data[0].id: expected a string, got a number");
}

TEST(DecodeTest, InvalidUTF8DecodesAsReplacementCharacters) {
  // The three bytes \xf0\x9f\x98 begin a four-byte character that is cut off, so they become one
  // replacement character, not three. The well-formed \xc3\xa9 stays as it is.
  const auto runs = decodeOK<Runs>(
      "{\"data\": [{\"repository\": \"caf\xe9\", \"branch\": \"feat/\xf0\x9f\x98\", "
      "\"pipeline\": \"ok \xc3\xa9\"}]}");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Repository, "caf\xef\xbf\xbd");
  EXPECT_EQ(runs[0].Branch, "feat/\xef\xbf\xbd");
  EXPECT_EQ(runs[0].Pipeline, "ok \xc3\xa9");
}

// The body is indexed a part at a time, so a broken byte far into it is met only after the
// runs before it were read, and a member of the wrong type may be met before it.
TEST(DecodeTest, InvalidUTF8FarIntoALargeBodyIsRepairedLikeAnyOther) {
  std::string runs;
  // Each of these runs takes 41 bytes, so 820,000 bytes stand before the broken one.
  for (int i = 0; i < 20'000; ++i) runs += R"({"id": "1", "repository": "kestrel/api"},)";
  const std::string late = "{\"repository\": \"caf\xe9\"}]}";
  const auto decoded = decodeOK<Runs>(R"({"data": [)" + runs + late);
  ASSERT_EQ(decoded.size(), 20'001u);
  EXPECT_EQ(decoded.back().Repository, "caf\xef\xbf\xbd");
  // Here the first run already has a wrong type. The broken byte far behind it is something to
  // repair, not a syntax fault, so the type error remains the answer.
  EXPECT_EQ(decodeError<Runs>(R"({"data": [{"id": 1},)" + runs + late),
            "decoding response: data[0].id: expected a string, got a number");
}

TEST(DecodeTest, ServiceTextsArriveWithoutTerminalControls) {
  const auto runs = decodeOK<Runs>(R"json({"data": [{
    "repository": "evil\u001b[31mred", "branch": "a\u0007b", "pipeline": "x\u009b2J",
    "jobs": [{"name": "tab\tand\nnewline\u007f"}]}]})json");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Repository, "evil^[[31mred");
  EXPECT_EQ(runs[0].Branch, "a^Gb");
  // U+009B does in one character what ESC followed by [ does in two, so it is shown as ^[[ like
  // the longer form.
  EXPECT_EQ(runs[0].Pipeline, "x^[[2J");
  // Service texts are cleaned for a single line: the tab becomes four spaces and the line feed ^J,
  // where the looser layout would keep both.
  EXPECT_EQ(runs[0].Jobs.at(0).Name, "tab    and^Jnewline^?");

  // Lists of texts and optional texts are held as std::string, unlike the texts of a run, and must
  // come out cleaned as well.
  const auto connections = decodeOK<std::vector<domain::Connection>>(
      R"json({"data": [{"orgs": ["\u001b]0;title\u0007"]}]})json");
  EXPECT_EQ(connections.at(0).Orgs, (std::vector<std::string>{"^[]0;title^G"}));

  const auto perf = decodeOK<domain::PerformanceMetrics>(
      R"json({"data": {"topSuggestions": [{"jobName": "\u001b[2J"}]}})json");
  EXPECT_EQ(perf.TopSuggestions.at(0).JobName, std::optional<std::string>("^[[2J"));
}

// Each text is shown on one line: a line break in a name would forge a row of a table.
TEST(DecodeTest, LineBreaksAndSeparatorsInTextsStayOnTheirLine) {
  const auto runs = decodeOK<Runs>(R"json({"data": [{
    "repository": "acme/web\n \u2717 GH acme/FORGED", "pipeline": "a\u2028b\u2029c",
    "branch": "x\ty", "url": "https://ci/\r\n"}]})json");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Repository, "acme/web^J \u2717 GH acme/FORGED");
  EXPECT_EQ(runs[0].Pipeline, "a<U+2028>b<U+2029>c");
  EXPECT_EQ(runs[0].Branch, "x    y");
  // The line end at the close of the text is shown, not trimmed.
  EXPECT_EQ(runs[0].URL, "https://ci/^M^J");

  const auto costs = decodeOK<domain::CostMetrics>(
      R"json({"data": {"optimizationOpportunities": [{"description": "one\ntwo"}]}})json");
  EXPECT_EQ(costs.OptimizationOpportunities.at(0).Description, "one^Jtwo");
}

TEST(DecodeTest, TextsKeptAsSentAreOnlyUnescaped) {
  const std::string body = R"json({"data": [{"repository": "evil\u001b[31m\nred\u2028",
    "jobs": [{"name": "tab\t\u009b"}]}]})json";
  const Result<Runs> runs = decode<Runs>(std::string_view(body), Texts::AsSent);
  ASSERT_TRUE(runs) << runs.error().Text();
  EXPECT_EQ(runs->at(0).Repository, "evil\x1b[31m\nred\u2028");
  EXPECT_EQ(runs->at(0).Jobs.at(0).Name, "tab\t\u009b");
}

TEST(DecodeTest, RawControlsInABodyWithoutEscapesAreMadeVisible) {
  // No backslash anywhere, so only the raw byte itself, DEL or a C1 control in UTF-8, can tell
  // the reader that the text needs changing; each alone in its body.
  const auto del = decodeOK<Runs>("{\"data\": [{\"repository\": \"del\x7f\"}]}");
  ASSERT_EQ(del.size(), 1u);
  EXPECT_EQ(del[0].Repository, "del^?");
  // The literal is split after \x9b because the 2 that follows would otherwise be read as a
  // further digit of the hex escape.
  const auto csi = decodeOK<Runs>(
      "{\"data\": [{\"branch\": \"csi\xc2\x9b"
      "2J\"}]}");
  ASSERT_EQ(csi.size(), 1u);
  EXPECT_EQ(csi[0].Branch, "csi^[[2J");
}

TEST(DecodeTest, ThreadsDecodeAtTheSameTime) {
  // The dashboard decodes several answers at once on worker threads that come and go: later
  // waves of threads take the parsers that earlier ones gave back, and no thread may crash at
  // its end (as threads with thread-local parsers did under Windows).
  constexpr int kWaves = 8;
  constexpr int kThreads = 4;
  constexpr int kRounds = 25;
  // One counter for each thread, written by that thread alone and read after the joins, so neither
  // a lock nor an atomic is needed.
  std::vector<int> mismatches(kThreads, 0);
  for (int wave = 0; wave < kWaves; ++wave) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t, &mismatches] {
        const std::string id = "run-" + std::to_string(t);
        std::string body = R"({"data": [)";
        // Thread t builds t * 50 + 1 runs, which makes 1, 51, 101 and 151, and gives them an id of
        // its own. A parser shared by mistake between two threads would show as a wrong size or a
        // foreign id.
        for (int i = 0; i <= t * 50; ++i)
          body += std::string(i ? "," : "") + R"({"id": ")" + id +
                  R"(", "durationMs": 1234567890123456789})";
        body += "]}";
        for (int round = 0; round < kRounds; ++round) {
          const Result<Runs> runs = decode<Runs>(body);
          if (!runs || runs->size() != static_cast<std::size_t>(t) * 50 + 1 ||
              runs->back().ID != id) {
            ++mismatches[t];
          }
        }
      });
    }
    // The wave is joined before the next begins, so its threads have ended, and given back what
    // they held, by the time new ones start.
    for (std::thread& thread : threads) thread.join();
  }
  // Covers 8 waves of 4 threads with 25 rounds each, 800 decodes in total. A mismatch stays tied
  // to the index of its thread.
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

TEST(DecodeErrorResponseTest, ReadsCodeAndCleanedMessage) {
  const auto response = decodeErrorResponse(
      R"json({"error": {"code": "rate_limited", "message": "Slow down\u001b[5m", "extra": 1}})json");
  ASSERT_TRUE(response.has_value()) << response.error().Text();
  EXPECT_EQ(response->Error.Code, "rate_limited");
  EXPECT_EQ(response->Error.Message, "Slow down^[[5m");

  // Error bodies follow the same rules as records: keys match in another ASCII case, a null
  // message stays empty, and the absent code is no failure.
  const auto partial = decodeErrorResponse(R"json({"Error": {"Message": null}})json");
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->Error.Message, "");
}

TEST(DecodeErrorResponseTest, FailsOnBodiesThatAreNotAnErrorObject) {
  // The bodies range from nothing at all to JSON whose error member, or the code inside it, has
  // the wrong type. The client tests show what follows from such a failure: the status's reason
  // phrase takes the place of a message.
  for (const std::string body : {"", "<html><h1>404 Not Found</h1></html>", "[]", "\"oops\"",
                                 R"({"error": "boom"})", R"({"error": {"code": 429}})"}) {
    EXPECT_FALSE(decodeErrorResponse(body).has_value()) << body;
  }
}

}  // namespace
}  // namespace zelk::api
