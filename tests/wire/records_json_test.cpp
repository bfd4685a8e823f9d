// The records written back as JSON: every member under the service's name, texts escaped,
// absent values as null, and a document the program's own decoders read back unchanged.
#include "wire/records_json.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "api/decode.hpp"

namespace zelk::wire {
namespace {

// All sixteen members are filled, with awkward texts among them: quotes in the pipeline, a
// backslash in the branch, a line break in the commit message. The first job has both times and
// the second has neither, so one document shows a job time both as text and as null. The record is
// returned by value, so a test can change its copy without affecting another test.
domain::PipelineRun fullRun() {
  return {.ID = "101",
          .InternalID = "int-7",
          .Provider = "github",
          .Repository = "acme/web",
          .Pipeline = "CI \"main\"",
          .Branch = "feature/a\\b",
          .Commit = "Fix\nthe build",
          .CommitSha = "9f2c1e7",
          .CommitTimestamp = "2026-12-15T09:58:00+01:00",
          .Status = "running",
          .Trigger = "push",
          .StartedAt = "2026-12-15T10:00:00.5Z",
          .UpdatedAt = "2026-12-15T10:02:00Z",
          .URL = "https://ci.example/acme/web/101",
          .DurationMs = 125000,
          .Jobs = {{.Name = "build",
                    .Status = "success",
                    .StartedAt = "2026-12-15T10:00:01Z",
                    .UpdatedAt = "2026-12-15T10:01:00Z"},
                   {.Name = "test", .Status = "pending"}}};
}

TEST(RecordsJson, ARunHasEveryMemberInTheServicesOrderAndNamesAndAbsentTimesAreNull) {
  // Inside the raw literals a backslash followed by a quote, a backslash or an n is the
  // two-character JSON escape itself. Times are compared as text: the +01:00 offset and the half
  // second must come out just as they were stored, not converted to another zone or precision.
  EXPECT_EQ(ToJson(fullRun(), JsonLayout::Compact),
            R"({"id":"101","internalId":"int-7","provider":"github","repository":"acme/web",)"
            R"("pipeline":"CI \"main\"","branch":"feature/a\\b","commit":"Fix\nthe build",)"
            R"("commitSha":"9f2c1e7","commitTimestamp":"2026-12-15T09:58:00+01:00",)"
            R"("status":"running","trigger":"push","startedAt":"2026-12-15T10:00:00.5Z",)"
            R"("updatedAt":"2026-12-15T10:02:00Z","url":"https://ci.example/acme/web/101",)"
            R"("durationMs":125000,"jobs":[{"name":"build","status":"success",)"
            R"("startedAt":"2026-12-15T10:00:01Z","updatedAt":"2026-12-15T10:01:00Z"},)"
            R"({"name":"test","status":"pending","startedAt":null,"updatedAt":null}]})");
}

TEST(RecordsJson, IndentedLayoutPutsEachValueOnItsOwnLineAndKeepsEmptyListsShort) {
  // ConnectionID is left unset and comes out as an empty text, unlike a job's unset time, which
  // becomes null.
  const std::vector<domain::Repository> repos{{.Name = "acme/web", .Provider = "github"}};
  EXPECT_EQ(ToJson(repos, JsonLayout::Indented),
            "[\n"
            "  {\n"
            "    \"name\": \"acme/web\",\n"
            "    \"provider\": \"github\",\n"
            "    \"connectionId\": \"\"\n"
            "  }\n"
            "]");
  EXPECT_EQ(ToJson(std::vector<domain::Repository>{}, JsonLayout::Indented), "[]");
  const std::vector<domain::Connection> connections{{.Provider = "gitlab"}};
  // The comma and line break straight after the brackets show that an empty list also stays on one
  // line in the middle of a record, where another member follows it.
  EXPECT_NE(ToJson(connections, JsonLayout::Indented).find("\"orgs\": [],\n"), std::string::npos);
}

TEST(RecordsJson, ControlCharactersAreEscapedAndNonFiniteNumbersWrittenAsZero) {
  JsonWriter json;
  // The length 4 counts a, 0x01, 0x1b and b. The literal is split before the b because a hex
  // escape takes in all the hex digits that follow it, and b is one. 1.0 / 0.0 gives infinity,
  // which JSON has no notation for; writing 0 keeps the array parseable.
  json.BeginArray()
      .String(std::string("a\x01\x1b"
                          "b",
                          4))
      .Number(1.0 / 0.0)
      .Number(0.25)
      .EndArray();
  EXPECT_EQ(json.Take(), R"(["a\u0001\u001bb",0,0.25])");

  // DEL and the C1 controls are allowed in JSON, but a terminal showing it could act on them.
  JsonWriter terminalSafe;
  // The space after \x7f ends the hex escape, since c is a hex digit too. In UTF-8, U+009B is C2
  // 9B and U+00A0 is C2 A0: both begin with the same byte, so the writer has to look at the second
  // one to escape the first character and leave the other alone.
  terminalSafe.String("d\x7f c\u009b[2J \u00a0\u00e9");
  EXPECT_EQ(terminalSafe.Take(), "\"d\\u007f c\\u009b[2J \u00a0\u00e9\"");
}

// Texts are passed over eight bytes at a time: a byte to escape is found wherever it lies
// in or across those words, and so is a second one after it.
TEST(RecordsJson, EveryByteToEscapeIsFoundWhereverItLies) {
  // 0x1f is the last control character before the space and 0x7f the last ASCII code, so these two
  // check the edges of the escaped ranges; the other three have short escapes of their own.
  const std::vector<std::pair<char, std::string>> escapes{
      {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\x1f', "\\u001f"}, {'\x7f', "\\u007f"}};
  for (const auto& [c, escaped] : escapes) {
    // The first special byte moves through positions 0 to 19, which covers all eight offsets of
    // the first two words and half of the third.
    for (std::size_t at = 0; at < 20; ++at) {
      SCOPED_TRACE(at);
      // The two runs of letters add up to 19, so the second special byte stays at position 20.
      // With `at` at 19 no b is left and the two stand side by side. The closing é adds two bytes
      // above 0x7f, which must pass through unescaped.
      const std::string text = std::string(at, 'a') + c + std::string(19 - at, 'b') + c + "é";
      JsonWriter json;
      json.String(text);
      EXPECT_EQ(json.Take(), "\"" + std::string(at, 'a') + escaped + std::string(19 - at, 'b') +
                                 escaped + "é\"");
    }
  }
}

// A long list written to a sink arrives in several pieces that join into exactly the
// document written whole, in either layout, with or without a selection of members, even when
// one member alone (a run of a few thousand jobs) is longer than a piece.
TEST(RecordsJson, AListWrittenInPiecesIsTheDocumentWrittenWhole) {
  // Run 1 ends up with 2,002 jobs. A finished job takes about 105 bytes in the compact layout, so
  // its member `jobs` alone exceeds 200,000 bytes.
  std::vector<domain::PipelineRun> runs(2'000, fullRun());
  for (int i = 0; i < 2'000; ++i) runs[1].Jobs.push_back(fullRun().Jobs[0]);
  // The empty selection stands for all members. The other one keeps `jobs`, so the very long
  // member is also written when a selection applies.
  const std::vector<std::vector<std::string>> selections{{}, {"id", "jobs"}};
  for (const JsonLayout layout : {JsonLayout::Compact, JsonLayout::Indented}) {
    for (const std::vector<std::string>& members : selections) {
      std::string joined;
      std::size_t pieces = 0;
      WriteJson(
          runs, layout,
          [&](std::string_view piece) {
            joined += piece;
            ++pieces;
          },
          members);
      // Equality alone would also hold if the sink got the whole document in one call; this line
      // demands that it was really split.
      EXPECT_GT(pieces, 1u);
      // compared, not printed: both are large
      EXPECT_TRUE(joined == ToJson(runs, layout, members)) << members.size() << " members";
    }
  }
  // An empty list must still reach the sink: if it were never called, the text would stay empty
  // and differ from the brackets.
  std::string empty;
  WriteJson(std::vector<domain::Repository>{}, JsonLayout::Compact,
            [&](std::string_view piece) { empty += piece; });
  EXPECT_EQ(empty, "[]");
}

// What the decoders make of the encoding of `record` inside the service's envelope, keeping
// its texts as --json wrote them.
template <class T>
T roundTrip(const T& record, JsonLayout layout) {
  // The record is wrapped by hand in the `data` member, as the service sends it, because ToJson
  // writes the bare record.
  auto decoded = api::decode<T>("{\"data\":" + ToJson(record, layout) + "}", api::Texts::AsSent);
  // A fatal assertion needs a function returning void, so this one is non-fatal. After a failed
  // decoding the default record goes back, and the caller's comparison normally fails as well,
  // while the decoder's error text is already in the report.
  EXPECT_TRUE(decoded.has_value()) << (decoded ? "" : decoded.error().Text());
  return decoded ? *decoded : T{};
}

TEST(RecordsJson, EveryRecordTypeDecodesBackToItself) {
  for (const JsonLayout layout : {JsonLayout::Compact, JsonLayout::Indented}) {
    // The second run has just an ID and a status, so unset texts, an unset duration and an empty
    // job list must also come back equal to their defaults.
    const std::vector<domain::PipelineRun> runs{fullRun(), {.ID = "102", .Status = "failure"}};
    EXPECT_EQ(roundTrip(runs, layout), runs);

    const std::vector<domain::Connection> connections{{.ID = "c1",
                                                       .TenantID = "t1",
                                                       .Provider = "gitlab",
                                                       .ProviderAccountID = "acme",
                                                       .Scopes = {"read", "write"},
                                                       .Orgs = {"acme"},
                                                       .SelectedRepos = {"a", "b"},
                                                       .CreatedAt = "2026-01-02T03:04:05Z"}};
    EXPECT_EQ(roundTrip(connections, layout), connections);

    const std::vector<domain::Repository> repos{
        {.Name = "acme/web", .Provider = "jenkins", .ConnectionID = "c1"}};
    EXPECT_EQ(roundTrip(repos, layout), repos);

    // Comparison is exact, with no tolerance. A value such as 0.1 has no exact binary form, so the
    // writer has to give enough digits for the decoder to arrive at the same double.
    const domain::DORAMetrics dora{
        .DeploymentFrequency = {.DeploymentsPerDay = 1.5, .TotalDeployments = 45, .Rating = "high"},
        .LeadTime = {.MedianMs = 5400000, .Rating = "elite"},
        .ChangeFailureRate = {.Rate = 0.1,
                              .FailedDeployments = 4,
                              .TotalDeployments = 45,
                              .Rating = "medium"},
        .MTTR = {.MedianMs = 7200000, .IncidentCount = 3, .Rating = "low"},
        .PeriodDays = 30};
    EXPECT_EQ(roundTrip(dora, layout), dora);

    const domain::CostMetrics costs{
        .Summary = {.TotalComputeCostUsd = 12.5,
                    .DeveloperWaitTimeCostUsd = 340,
                    .TotalWasteUsd = 0.75},
        .WasteBreakdown = {{.Category = "failed",
                            .Label = "Failed runs",
                            .RunCount = 3,
                            .TotalDurationMs = 600000,
                            .EstimatedCostUsd = 0.75}},
        .TrendPoints = {{.PeriodStart = "2026-12-01",
                         .PeriodEnd = "2026-12-08",
                         .ComputeCostUsd = 3.25,
                         .WasteCostUsd = 0.5,
                         .RunCount = 9}},
        .RepositoryBreakdown = {{.Repository = "acme/web",
                                 .RunCount = 20,
                                 .ComputeCostUsd = 12.5,
                                 .WasteCostUsd = 0.75,
                                 .WastePercentage = 6}},
        .OptimizationOpportunities = {{.Title = "Cache",
                                       .Description = "Cache deps",
                                       .PotentialSavingsPerMonthUsd = 42.1,
                                       .Repository = "acme/web",
                                       .Pipeline = "CI"}},
        .AvailableProviders = {"github"},
        .AvailableOrganisations = {"acme"}};
    EXPECT_EQ(roundTrip(costs, layout), costs);

    const domain::Suggestion withJob{.Category = "cache",
                                     .Severity = "high",
                                     .Title = "T",
                                     .Description = "D",
                                     .PipelineKey = "acme/web/CI",
                                     .JobName = "build",
                                     .MetricValue = 2.5};
    // The job name is absent here, not empty, and has to come back absent.
    const domain::Suggestion withoutJob{.Severity = "medium", .JobName = std::nullopt};
    // The two config checks differ in the same way: one has no detail and the other an empty one.
    // Writing both alike would make the comparison fail for one of them.
    const domain::PerformanceMetrics performance{
        .Summary = {.Fast = 1,
                    .Slow = 1,
                    .Total = 2,
                    .OverallMedianMs = 300000,
                    .TotalComputeCostUsd = 4.6},
        .Connections = {{.ConnectionID = "c1",
                         .Provider = "github",
                         .ProviderAccountID = "acme",
                         .Pipelines = {{.Repository = "acme/web",
                                        .Pipeline = "CI",
                                        .RunCount = 12,
                                        .MedianMs = 120000,
                                        .Trend = "degrading",
                                        .TrendChangePercent = -2.5,
                                        .Rating = "fast",
                                        .Jobs = {{.Name = "build",
                                                  .RunCount = 12,
                                                  .ShareOfPipelineDuration = 0.4}},
                                        .Suggestions = {withJob},
                                        .ConfigChecks = {{.Check = "cache",
                                                          .Label = "Cache",
                                                          .Status = "warn",
                                                          .Detail = std::nullopt},
                                                         {.Check = "timeout", .Detail = ""}}}}}},
        .TrendPoints =
            {{.PeriodStart = "a", .PeriodEnd = "b", .MedianMs = 1, .P95Ms = 2, .RunCount = 3}},
        .TopSuggestions = {withJob, withoutJob}};
    EXPECT_EQ(roundTrip(performance, layout), performance);
  }
}

}  // namespace
}  // namespace zelk::wire

namespace zelk::wire {
namespace {

// Selection reorders only the records' own members: what sits inside a kept member (a job's
// status beside the run's) stays whole and in its order.
TEST(RecordsJson, SelectedMembersComeInTheOrderAskedAndNestedValuesStayWhole) {
  // The copy differs from the first run in its ID alone, so the expected text shows that the
  // selection is applied afresh to each list element.
  domain::PipelineRun second = fullRun();
  second.ID = "102";
  const std::vector<domain::PipelineRun> runs{fullRun(), second};
  // In the record `id` comes before `status`; asking for them the other way round shows that the
  // request decides the order.
  EXPECT_EQ(ToJson(runs, JsonLayout::Compact, {"status", "id"}),
            R"([{"status":"running","id":"101"},{"status":"running","id":"102"}])");
  EXPECT_EQ(ToJson(fullRun(), JsonLayout::Compact, {"durationMs", "jobs"}),
            R"({"durationMs":125000,"jobs":[{"name":"build","status":"success",)"
            R"("startedAt":"2026-12-15T10:00:01Z","updatedAt":"2026-12-15T10:01:00Z"},)"
            R"({"name":"test","status":"pending","startedAt":null,"updatedAt":null}]})");
  // A name the record does not have is passed over, leaving no null and no stray comma. The
  // selection works for a single record as it does for a list.
  EXPECT_EQ(ToJson(fullRun(), JsonLayout::Compact, {"startedAt", "nosuch", "commit"}),
            R"({"startedAt":"2026-12-15T10:00:00.5Z","commit":"Fix\nthe build"})");
  // `provider` gets no comma although the record has further members: separators follow what is
  // written, not what the record holds.
  EXPECT_EQ(ToJson(runs, JsonLayout::Indented, {"id", "provider"}),
            "[\n"
            "  {\n"
            "    \"id\": \"101\",\n"
            "    \"provider\": \"github\"\n"
            "  },\n"
            "  {\n"
            "    \"id\": \"102\",\n"
            "    \"provider\": \"github\"\n"
            "  }\n"
            "]");
  EXPECT_EQ(ToJson(std::vector<domain::PipelineRun>{}, JsonLayout::Compact, {"id"}), "[]");
}

TEST(RecordsJson, MemberNamesAreTheTopLevelMembersInOrder) {
  EXPECT_EQ(MemberNames<domain::Repository>(),
            (std::vector<std::string>{"name", "provider", "connectionId"}));
  const std::vector<std::string> run = MemberNames<domain::PipelineRun>();
  // This check is fatal because front() and back() on an empty vector would be undefined.
  ASSERT_EQ(run.size(), 16u);
  EXPECT_EQ(run.front(), "id");
  EXPECT_EQ(run.back(), "jobs");
  EXPECT_EQ(std::ranges::count(run, "status"), 1) << "a job's members are not the run's";
  // The four metric groups count as one name each, beside `periodDays`; their inner members, such
  // as the ratings, are not listed.
  EXPECT_EQ(MemberNames<domain::DORAMetrics>().size(), 5u);
}

}  // namespace
}  // namespace zelk::wire
