// The real zelk binary against a local service: each one-shot command's whole output, empty
// lists, filters, colour, and every way a command can fail (stderr only, exit status 1).
#include <fmt/chrono.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "mock/mock_server.hpp"
#include "style/width.hpp"
#include "support/pty_terminal.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"

namespace zelk::e2e {
namespace {

using testing::ProgramResult;
using testing::RunProgram;

// The instant every time of this test is made from, so that two texts made from it agree to
// the second (a job's start and end, a fixture and the output expected of it) however slowly
// a loaded machine runs the test between making them.
const std::chrono::system_clock::time_point kFixtureNow = std::chrono::system_clock::now();

// An RFC 3339 instant `ago` before the test began, so that ages print the same all through it.
std::string timeAgo(std::chrono::minutes ago) {
  // Whole seconds keep fractions out of the text. With the fixed instant at 12:00:00.7, an age of
  // 210 minutes gives 08:30:00. Equal arguments give equal text, which lets an expected output
  // repeat a time from its fixture.
  const auto t = std::chrono::floor<std::chrono::seconds>(kFixtureNow - ago);
  return fmt::format("{:%FT%TZ}", t);
}

// Each test gets a home directory and a local service of its own, with default answers that it may
// replace path by path. The program runs as a separate process, so tests judge it by its exit
// status, its two output streams and the requests the service recorded.
class OneShotTest : public ::testing::Test {
 protected:
  // The service starts first because its address goes into the configuration written at the end.
  // If the start fails, the assertion leaves this function and the test body is not run.
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    server_.SetFixture("/v1/runs", 200, runsFixture());
    server_.SetFixture("/v1/runs/101", 200, runDetailFixture());
    // The second connection has an empty list of organisations and no selected repositories at
    // all, which must print as a blank and a 0. Its account name has 30 characters and is cut to
    // 20.
    server_.SetFixture("/v1/connections", 200, R"({"data":[
      {"provider":"github","providerAccountId":"acme-corp","orgs":["acme","acme-labs"],
       "selectedRepos":["acme/web","acme/api"]},
      {"provider":"gitlab","providerAccountId":"a-very-long-account-identifier","orgs":[]}]})");
    // The second name is longer than its column of 50, so the table has to cut it.
    server_.SetFixture("/v1/repos", 200, R"({"data":[
      {"name":"acme/web","provider":"github"},
      {"name":"acme/a-repository-name-that-is-far-longer-than-fifty-bytes","provider":"bitbucket"}]})");
    writeConfig("api_url: " + server_.BaseURL() + "\napi_key: " + std::string(mock::DefaultKey) +
                "\n");
  }

  // The runs are chosen for their edge cases. 125000 ms prints as 2m 5s, while 3725000 ms prints
  // as 1h 2m without its seconds. An unreadable time and a duration of 0 both print as "-". The
  // ages of 210 and 3240 minutes lie well inside "3h" and "2d", so a slow test does not push them
  // over. Runs 101 and 103 share a commit in different letter case for the commit filter.
  static std::string runsFixture() {
    return R"({"data":[
      {"id":"101","provider":"github","repository":"acme/web","pipeline":"CI","branch":"main",
       "commitSha":"9f2c1e7d4b","status":"success","updatedAt":")" +
           timeAgo(std::chrono::minutes(210)) + R"(","durationMs":125000},
      {"id":"102","provider":"gitlab","repository":"acme/api-gateway-service-extra","pipeline":"deploy",
       "branch":"release/2.0","status":"failure","updatedAt":"not a time","durationMs":0},
      {"id":"103","provider":"jenkins","repository":"ops/infra","pipeline":"nightly",
       "branch":"main","commitSha":"9F2C1E7D4B","status":"running","updatedAt":")" +
           timeAgo(std::chrono::minutes(3240)) + R"(","durationMs":3725000}]})";
  }

  // The run succeeded although one of its jobs failed, so the report has to take each mark from
  // the job's own status and not from the run's.
  static std::string runDetailFixture() {
    return R"({"data":{"id":"101","provider":"github","repository":"acme/web","pipeline":"CI",
      "branch":"main","commitSha":"9f2c1e7","trigger":"push","status":"success",
      "updatedAt":")" +
           timeAgo(std::chrono::minutes(210)) + R"(","durationMs":125000,
      "url":"https://ci.example/acme/web/101",
      "jobs":[{"name":"build","status":"success"},{"name":"test","status":"failure"}]}})";
  }

  // One ordinary row and one whose "repository/pipeline" text is too long for its column.
  // Durations are in milliseconds: 840000 prints as 14m and 1500000 as 25m.
  static std::string performanceFixture() {
    return R"({"data":{
      "summary":{"fast":1,"acceptable":0,"slow":1,"critical":0,"total":2,"overallMedianMs":300000,
                 "overallP95Ms":900000,"degradingCount":1,"improvingCount":0},
      "connections":[{"provider":"github","pipelines":[
        {"repository":"acme/web","pipeline":"build","runCount":12,"medianMs":120000,
         "p95Ms":240000,"computeCostUsd":1.2,"trend":"stable","trendChangePercent":2,
         "rating":"fast"},
        {"repository":"acme/platform-services-monorepo","pipeline":"integration","runCount":5,
         "medianMs":840000,"p95Ms":1500000,"computeCostUsd":3.4,"trend":"degrading",
         "trendChangePercent":35,"rating":"slow"}]}],
      "topSuggestions":[{"severity":"high","title":"Split the integration suite",
                         "description":"It takes 14 minutes at the median."}]}})";
  }

  static std::string expectedMetrics(const std::string& command);

  // Opening the file empties it, so a test can call this again to replace the configuration. The
  // directories are made each time, which also works after a test has deleted them. The unnamed
  // stream is closed at the end of its statement, so the text is on disk before the program
  // starts.
  void writeConfig(const std::string& text) {
    std::filesystem::create_directories(home_.Path() / "xdg" / "zelk");
    std::ofstream(home_.Path() / "xdg" / "zelk" / "config.yaml") << text;
  }

  // Runs the real binary to its end with the test's own home and configuration directory.
  ProgramResult zelk(const std::vector<std::string>& args,
                     std::map<std::string, std::string> env = {}, const std::string& input = "") {
    // try_emplace keeps an entry that is already there, so a caller's own HOME or XDG_CONFIG_HOME
    // would win over these defaults.
    env.try_emplace("HOME", home_.Path().string());
    env.try_emplace("XDG_CONFIG_HOME", (home_.Path() / "xdg").string());
    return RunProgram(ZELK_BINARY, args, std::move(env), input);
  }

  testing::TempDir home_;
  mock::Server server_;
};

// The report expected for the answers that the metrics test sets up. Any command other than "dora"
// and "costs" gets the performance report, so a new command needs a branch of its own here.
std::string OneShotTest::expectedMetrics(const std::string& command) {
  if (command == "dora") {
    // The rate is the service's 0.1 printed as 10.0%, not worked out again: 4 of 45 would be 8.9%.
    // The lead time of 5400000 ms is 1h 30m.
    return "DORA Metrics  (30 days)\n"
           "\n"
           "  Deployment Frequency:      1.5/day (45 total)  High\n"
           "  Lead Time for Changes:     1h 30m  Elite\n"
           "  Change Failure Rate:       10.0% (4/45)  Medium\n"
           "  Mean Time to Recovery:     2h 0m (3 incidents)  Low\n"
           "\n";
  }
  if (command == "costs") {
    // An amount below one dollar is printed with three decimals, so 0.75 becomes $0.750 while 12.5
    // becomes $12.50. The waste of 600000 ms is the 10m in its row.
    return "Cost Analysis\n"
           "\n"
           "  Compute Cost:      $12.50\n"
           "  Dev Wait Cost:     $340.00\n"
           "  Total Waste:       $0.750\n"
           "\n"
           "  Waste Breakdown\n"
           "\n"
           "    Failed runs              3 runs  10m  $0.750\n"
           "\n"
           "  Top Repositories by Cost\n"
           "\n"
           "    Repository                         Runs  Compute    Waste Waste%\n"
           "    acme/web                             20   $12.50   $0.750     6%\n"
           "\n";
  }
  // The long pipeline name is cut to 27 characters and three dots, 30 in all, which keeps the
  // columns after it in place. The arrow follows the trend and not the sign of the change: a
  // degrading pipeline points down at +35%.
  return "Pipeline Performance\n"
         "\n"
         "  Pipelines: 2  │  Fast: 1  OK: 0  Slow: 1  Critical: 0\n"
         "  Median: 5m  │  P95: 15m  │  Improving: 0  Degrading: 1\n"
         "\n"
         "  Pipeline                       Rating       Median      P95     Runs  Trend          "
         "Cost\n"
         "  acme/web/build                 Fast             2m       4m       12      →   +2%   "
         "$1.20\n"
         "  acme/platform-services-mono... Slow            14m      25m        5      ↓  +35%   "
         "$3.40\n"
         "\n"
         "  Suggestions\n"
         "\n"
         "    HIGH Split the integration suite\n"
         "      It takes 14 minutes at the median.\n"
         "\n";
}

// Terminal escape sequences removed: what a reader of the coloured output sees.
std::string withoutEscapes(std::string_view text) {
  // Only sequences that begin with ESC and "[" are removed, so "\x1b[31mfailed\x1b[0m" becomes
  // "failed". Any other escape stays in the text and makes a comparison with plain output fail.
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      // Both opening bytes are skipped first, because "[" is 0x5b and lies in the range of final
      // bytes: the scan below would otherwise stop on it at once.
      i += 2;
      while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7e)) ++i;
      // The index now stands on the final byte, which the loop's own increment passes. A sequence
      // cut off by the end of the text leaves the index at the end, and the loop stops.
      continue;
    }
    plain += text[i];
  }
  return plain;
}

// The rate counts finished runs only: one success and one failure give 50%, and the running one is
// left out. The header keeps its trailing spaces, while the rows end with the age.
const std::string kRunsOutput =
    "Total: 3  │  Running: 1  │  Succeeded: 1  │  Failed: 1  │  Success rate: 50%\n"
    "\n"
    "St  Src  Repository                Pipeline             Branch          Duration   Age       "
    "\n"
    " ✓   GH   acme/web                  CI                   main            2m 5s      3h ago\n"
    " ✗   GL   acme/api-gateway-servi... deploy               release/2.0     -          -\n"
    " ⟳   JK   ops/infra                 nightly              main            1h 2m      2d ago\n";

// The ticks and crosses under "Jobs" are the jobs' own, and the empty line at the end is part of
// the report.
const std::string kRunOutput =
    "  ✓ CI\n"
    "\n"
    "  Repository:    acme/web\n"
    "  Branch:        main\n"
    "  Commit:        9f2c1e7\n"
    "  Trigger:       push\n"
    "  Status:        success\n"
    "  Duration:      2m 5s\n"
    "  Age:           3h ago\n"
    "  Provider:      github\n"
    "  URL:           https://ci.example/acme/web/101\n"
    "\n"
    "  Jobs\n"
    "    ✓ build\n"
    "    ✗ test\n"
    "\n";

// The last column counts the selected repositories, so two names give 2 and an absent list gives
// 0. Trailing spaces are part of the expected text.
const std::string kConnectionsOutput =
    "Src  Account              Orgs                           Repos     \n"
    " GH   acme-corp            acme, acme-labs                2         \n"
    " GL   a-very-long-accou...                                0         \n";

// The cut name is 47 characters and three dots. It fills the column of 50 exactly, which is why
// that row alone has no padding after it.
const std::string kReposOutput =
    "Src  Repository                                        \n"
    " GH   acme/web                                          \n"
    " BB   acme/a-repository-name-that-is-far-longer-than-...\n";

// The last case gives "runs" two words it has no use for and expects the normal report, unlike
// "run", which refuses a wrong number of arguments. Standard error must stay empty for each of
// them.
TEST_F(OneShotTest, EachCommandPrintsItsWholeReport) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  for (const Case& c : {Case{{"runs"}, kRunsOutput}, Case{{"run", "101"}, kRunOutput},
                        Case{{"connections"}, kConnectionsOutput}, Case{{"repos"}, kReposOutput},
                        Case{{"runs", "extra", "words"}, kRunsOutput}}) {
    ProgramResult result = zelk(c.args);
    EXPECT_EQ(result.ExitCode, 0) << c.args.front() << ": " << result.Err;
    EXPECT_EQ(result.Out, c.out) << c.args.front();
    EXPECT_EQ(result.Err, "");
  }
}

// Three commands with four sets of flags each make twelve runs. The report must be the same for
// all four sets, and only the warnings on standard error may differ.
TEST_F(OneShotTest, MetricsCommandsPrintTheirReports) {
  server_.SetFixture("/v1/metrics/dora", 200, R"({"data":{
    "periodDays":30,
    "deploymentFrequency":{"deploymentsPerDay":1.5,"totalDeployments":45,"rating":"high"},
    "leadTime":{"medianMs":5400000,"rating":"elite"},
    "changeFailureRate":{"rate":0.1,"failedDeployments":4,"totalDeployments":45,"rating":"medium"},
    "mttr":{"medianMs":7200000,"incidentCount":3,"rating":"low"}}})");
  server_.SetFixture("/v1/metrics/costs", 200, R"({"data":{
    "summary":{"totalComputeCostUsd":12.5,"developerWaitTimeCostUsd":340,"totalWasteUsd":0.75},
    "wasteBreakdown":[{"category":"failed","label":"Failed runs","runCount":3,
                       "totalDurationMs":600000,"estimatedCostUsd":0.75}],
    "repositoryBreakdown":[{"repository":"acme/web","runCount":20,"computeCostUsd":12.5,
                            "wasteCostUsd":0.75,"wastePercentage":6}]}})");
  server_.SetFixture("/v1/metrics/performance", 200, performanceFixture());
  // The provider list goes to the service as typed; a word it cannot know is named, and the
  // report stays the service's.
  const auto unknown = [](const std::string& word) {
    // One whole line per unknown word, so the expectation for two such words is simply the two
    // lines joined.
    return "warning: unknown provider \"" + word +
           "\"; providers are github, gitlab, bitbucket, jenkins\n";
  };
  struct Case {
    std::vector<std::string> flags;
    std::string err;
  };
  for (const std::string command : {"dora", "costs", "performance"}) {
    // In the last case "GitLab" is warned about because names are compared with their letter case,
    // and the empty words between and after commas are passed over silently. The warnings follow
    // the order in which the words were typed.
    for (const Case& c :
         {Case{{}, ""}, Case{{"--providers", "github,gitlab"}, ""},
          Case{{"--providers", "nosuch"}, unknown("nosuch")},
          Case{{"--providers", "github,GitLab,,nosuch,"}, unknown("GitLab") + unknown("nosuch")}}) {
      std::vector<std::string> args{command};
      args.insert(args.end(), c.flags.begin(), c.flags.end());
      // Names the command and flags in every failure message, since the same checks run for all
      // twelve combinations.
      SCOPED_TRACE(::testing::PrintToString(args));
      ProgramResult result = zelk(args);
      EXPECT_EQ(result.ExitCode, 0) << result.Err;
      EXPECT_EQ(result.Out, expectedMetrics(command));
      EXPECT_EQ(result.Err, c.err);
    }
  }
}

TEST_F(OneShotTest, EmptyListsPrintTheirEmptyForms) {
  server_.SetFixture("/v1/runs", 200, R"({"data":[]})");
  server_.SetFixture("/v1/connections", 200, R"({"data":[]})");
  // A null list must be read as an empty one and not as a malformed answer.
  server_.SetFixture("/v1/repos", 200, R"({"data":null})");
  struct Case {
    std::string command;
    std::string out;
  };
  for (const Case& c : {
           // With no finished run there is nothing to divide by, and the rate is printed as 0%.
           Case{"runs",
                "Total: 0  │  Running: 0  │  Succeeded: 0  │  Failed: 0  │  Success "
                "rate: 0%\n\nNo pipeline runs found\n"},
           Case{"connections", "No connections found\n"},
           Case{"repos", "No repositories found\n"},
       }) {
    ProgramResult result = zelk({c.command});
    EXPECT_EQ(result.ExitCode, 0) << c.command;
    EXPECT_EQ(result.Out, c.out);
  }
}

TEST_F(OneShotTest, FiltersKeepOnlyMatchingRunsInServiceOrder) {
  // Filtering everything away must look exactly like a service that has no runs, with the summary
  // counting only what is left.
  const std::string noRuns =
      "Total: 0  │  Running: 0  │  Succeeded: 0  │  Failed: 0  │  Success rate: 0%\n\n"
      "No pipeline runs found\n";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> rowsWith;  // a text of each row kept, in order
  };
  // Several filters must all match. A part of the name is enough for --repo, so "infra" finds
  // ops/infra, but --branch needs the whole name. For --commit the start of the SHA is enough in
  // either letter case; one digit more than the SHA has matches nothing. The space after
  // "acme/web" pins the end of the name.
  for (const Case& c : {
           // The status is compared as one word and not split at the comma, so this pair matches
           // no run. In the same way "GitHub" does not match the provider "github".
           Case{{"runs", "--status", "success,failure"}, {}},
           Case{{"runs", "--providers", "GitHub"}, {}},
           Case{{"runs", "--providers", "github"}, {"acme/web "}},
           Case{{"runs", "--repo", "acme/"}, {"acme/web ", "acme/api-gateway"}},
           Case{{"runs", "--status=running", "--repo", "infra"}, {"ops/infra"}},
           Case{{"runs", "--branch", "release/2.0"}, {"acme/api-gateway"}},
           Case{{"runs", "--branch", "release"}, {}},
           Case{{"runs", "--commit", "9f2c1e7"}, {"acme/web ", "ops/infra"}},
           Case{{"runs", "--commit", "9F2C1E7D4B", "--providers", "jenkins"}, {"ops/infra"}},
           Case{{"runs", "--commit", "9f2c1e7d4b0"}, {}},
       }) {
    ProgramResult result = zelk(c.args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // An empty list stands for a filter that keeps nothing. That output has no table header, so it
    // is compared whole and the row parsing below is passed over.
    if (c.rowsWith.empty()) {
      EXPECT_EQ(result.Out, noRuns) << c.args.at(1);
      continue;
    }
    std::istringstream lines(result.Out);
    std::string line;
    std::vector<std::string> rows;
    for (int i = 0; std::getline(lines, line); ++i) {
      if (i >= 3) rows.push_back(line);  // after the summary, the blank line and the header
    }
    // The counts must agree before the loop, which uses the index of a printed row to read the
    // expected texts.
    ASSERT_EQ(rows.size(), c.rowsWith.size()) << result.Out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_NE(rows[i].find(c.rowsWith[i]), std::string::npos) << rows[i];
    }
  }
}

// Output is captured here and not shown on a terminal, so the plain run has no colour and serves
// as the reference for the other two.
TEST_F(OneShotTest, ForcedColourLinesUpLikePlainTextAndNoColorWins) {
  server_.SetFixture("/v1/metrics/performance", 200, performanceFixture());
  for (const std::string command : {"runs", "connections", "repos", "performance"}) {
    const ProgramResult plain = zelk({command});
    const ProgramResult coloured = zelk({command}, {{"CLICOLOR_FORCE", "1"}});
    // With both variables set, the refusal must win over the request for colour.
    const ProgramResult refused = zelk({command}, {{"CLICOLOR_FORCE", "1"}, {"NO_COLOR", "1"}});
    ASSERT_EQ(coloured.ExitCode, 0) << coloured.Err;
    // Without this check, output that was never coloured would pass the next comparison too.
    EXPECT_NE(coloured.Out.find("\x1b["), std::string::npos) << command << " has no colour";
    // Same text at the same columns: padding counts what is visible, not escape bytes.
    EXPECT_EQ(withoutEscapes(coloured.Out), plain.Out) << command;
    EXPECT_EQ(refused.Out, plain.Out) << command;
  }
}

// A table far longer than what zelk writes at a time comes out whole and in order, in colour
// too, and with a limit ends on the line of runs not shown.
TEST_F(OneShotTest, ALongRunsTableComesOutWholeAndInOrder) {
  // Every row is built twice in one loop, as the service's JSON and as the line expected for it,
  // so the two cannot drift apart.
  constexpr int kRuns = 2'000;
  std::string body = R"({"data":[)";
  std::string rows;
  for (int i = 0; i < kRuns; ++i) {
    // Odd rows get a name too long for the column of 25. For row 1 it is cut to
    // "acme/repo-0001-with-a-" and three dots; even rows are padded instead.
    const bool longName = i % 2 == 1;
    const std::string repository =
        fmt::format("acme/repo-{:04}{}", i, longName ? "-with-a-rather-long-name" : "");
    if (i > 0) body += ',';
    // Doubled braces are literal ones for the formatter. Row i lasts 60 + i minutes, so no two
    // rows share a duration, and a row that is lost, repeated or out of place shows up.
    body += fmt::format(
        R"({{"id":"{}","provider":"{}","repository":"{}","pipeline":"CI","branch":"main",)"
        R"("status":"{}","updatedAt":"not a time","durationMs":{}}})",
        i, i % 2 == 0 ? "github" : "gitlab", repository, i % 2 == 0 ? "success" : "failure",
        3'600'000 + i * 60'000);
    // Works out the duration by another route than the milliseconds above: row 125 lasts 185
    // minutes, and 1 + 125 / 60 and 125 % 60 give "3h 5m". The last row reaches 34h 19m, since
    // hours do not roll over into days. The unreadable time makes every age "-".
    rows += fmt::format(" {}   {}   {:<25} CI                   main            {:<10} -\n",
                        i % 2 == 0 ? "✓" : "✗", i % 2 == 0 ? "GH" : "GL",
                        longName ? repository.substr(0, 22) + "..." : repository,
                        fmt::format("{}h {}m", 1 + i / 60, i % 60));
  }
  body += "]}";
  server_.SetFixture("/v1/runs", 200, body);
  const std::string header =
      "St  Src  Repository                Pipeline             Branch          Duration   Age"
      "       \n";
  // Even rows succeed and odd ones fail, hence 1000 of each.
  const std::string expected =
      "Total: 2000  │  Running: 0  │  Succeeded: 1000  │  Failed: 1000  │  Success rate: 50%\n\n" +
      header + rows;

  const ProgramResult plain = zelk({"runs"});
  ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
  EXPECT_EQ(plain.Out, expected);
  const ProgramResult coloured = zelk({"runs"}, {{"CLICOLOR_FORCE", "1"}});
  ASSERT_EQ(coloured.ExitCode, 0) << coloured.Err;
  EXPECT_EQ(withoutEscapes(coloured.Out), expected);

  const ProgramResult limited = zelk({"runs", "--limit", "1500"});
  ASSERT_EQ(limited.ExitCode, 0) << limited.Err;
  std::size_t cut = 0;
  // Each pass moves to just after the next line break, so after 1500 passes this is the offset
  // where row 1501 begins.
  for (int i = 0; i < 1500; ++i) cut = rows.find('\n', cut) + 1;
  // Taking the rows off the full text leaves the summary and header, which still count all 2000
  // runs. The first 1500 rows follow, and 2000 - 1500 gives the 500 in the last line.
  EXPECT_EQ(limited.Out, expected.substr(0, expected.size() - rows.size()) + rows.substr(0, cut) +
                             "... and 500 more runs\n");
}

// A command paired with the one path it depends on, so that each case makes just that request
// fail.
struct FailingCase {
  std::vector<std::string> args;
  std::string path;  // the request that fails
};

TEST_F(OneShotTest, AFailingRequestPrintsOneLineOnStderrOnly) {
  for (const FailingCase& c :
       {FailingCase{{"runs"}, "/v1/runs"}, FailingCase{{"run", "101"}, "/v1/runs/101"},
        FailingCase{{"connections"}, "/v1/connections"}, FailingCase{{"repos"}, "/v1/repos"},
        FailingCase{{"dora"}, "/v1/metrics/dora"}, FailingCase{{"costs"}, "/v1/metrics/costs"},
        FailingCase{{"performance"}, "/v1/metrics/performance"}}) {
    // Replacing the fixture makes the path fail for every request, so asking again could not turn
    // the case into a success. The fixtures broken by earlier cases stay broken, which does not
    // matter as each command is run once with its own path.
    server_.SetFixture(c.path, 503,
                       R"({"error":{"code":"unavailable","message":"maintenance window"}})");
    ProgramResult result = zelk(c.args);
    EXPECT_EQ(result.ExitCode, 1) << c.path;
    EXPECT_EQ(result.Out, "") << c.path;
    // The line is built from the status and the message in the body; the body's code does not
    // appear in it.
    EXPECT_EQ(result.Err, "server error (503): maintenance window\n") << c.path;
  }
}

TEST_F(OneShotTest, CommandLineErrorsFailBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Numbers are taken strictly: neither a fraction, nor hexadecimal, nor a word is accepted.
  // Boolean flags get their bad value after "=", as in --wide=maybe. A value is refused even where
  // the rest of the line is valid, and an unknown flag is reported together with its command.
  for (const Case& c : {
           Case{{"nosuch"}, "unknown command \"nosuch\" for \"zelk\"\n"},
           Case{{"run"}, "accepts 1 arg(s), received 0\n"},
           Case{{"run", "1", "2"}, "accepts 1 arg(s), received 2\n"},
           Case{{"runs", "--period", "abc"},
                "invalid value \"abc\" for --period: expected a whole number of days\n"},
           Case{{"dora", "--period", "1.5"},
                "invalid value \"1.5\" for --period: expected a whole number of days\n"},
           Case{{"performance", "--period", "0x10"},
                "invalid value \"0x10\" for --period: expected a whole number of days\n"},
           Case{{"runs", "--limit", "ten"},
                "invalid value \"ten\" for --limit: expected a positive whole number\n"},
           Case{{"runs", "--wide=maybe"},
                "invalid value \"maybe\" for --wide: expected true or false\n"},
           Case{{"run", "7", "--watch", "--interval", "abc"},
                "invalid value \"abc\" for --interval: expected a positive number of seconds\n"},
           Case{{"run", "7", "--exit-status=maybe"},
                "invalid value \"maybe\" for --exit-status: expected true or false\n"},
           Case{{"dashboard", "--notify=maybe"},
                "invalid value \"maybe\" for --notify: expected true or false\n"},
           Case{{"costs", "--nosuch"}, "unknown flag \"--nosuch\" for \"zelk costs\"\n"},
       }) {
    ProgramResult result = zelk(c.args);
    EXPECT_EQ(result.ExitCode, 1) << c.args.front();
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, c.err);
  }
  // Checked once after the loop, this covers all the cases, because the service was started for
  // this test alone.
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(OneShotTest, VersionHelpAndMissingCredentials) {
  ProgramResult version = zelk({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out, "zelk version v0.0.1\n");

  // With no arguments at all the program prints its help on standard output and succeeds.
  ProgramResult help = zelk({});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Out.starts_with("A CLI for monitoring CI/CD pipelines via Zelkora.\n"));
  EXPECT_EQ(help.Err, "");

  // Removing the directory takes away the file's key, and the environment passed to the program
  // has none, so the command has nowhere left to find one.
  std::filesystem::remove_all(home_.Path() / "xdg");
  ProgramResult repos = zelk({"repos"});
  EXPECT_EQ(repos.ExitCode, 1);
  EXPECT_EQ(repos.Out, "");
  // No session bus here, so no keyring to ask either: the error says why.
  EXPECT_TRUE(
      repos.Err.starts_with("no API key configured. Run 'zelk login' or set ZELK_API_KEY "
                            "(system keyring unavailable: "))
      << repos.Err;

  // The environment's key works without any file, and is what the service receives.
  writeConfig("api_url: " + server_.BaseURL() + "\n");
  // The service now expects a different key from the default one. Success below therefore shows
  // that the environment's key was sent, as the file written here holds only the address.
  server_.SetKey("zk_from_env");
  ProgramResult withEnv = zelk({"repos"}, {{"ZELK_API_KEY", "zk_from_env"}});
  EXPECT_EQ(withEnv.ExitCode, 0) << withEnv.Err;
  EXPECT_EQ(server_.Requests().back().Header("Authorization"), "Bearer zk_from_env");
}

TEST_F(OneShotTest, OnlyCommandsThatMakeARequestLoadTheNetworkStack) {
  struct Case {
    std::vector<std::string> args;
    bool loadsCurl;
  };
  // "runs --nosuch" belongs to a command that would make a request but is refused while its flags
  // are read, so it must not load the library either. "repos" is the counterpart that must load
  // it, which shows that the search can find the name at all.
  for (const Case& c :
       {Case{{"--version"}, false}, Case{{"help"}, false}, Case{{"completion", "bash"}, false},
        Case{{"runs", "--nosuch"}, false}, Case{{"repos"}, true}}) {
    SCOPED_TRACE(c.args.front());
    // The dynamic loader names on stderr every library it loads.
    const ProgramResult result = zelk(c.args, {{"LD_DEBUG", "libs"}});
    EXPECT_EQ(result.Err.find("libcurl") != std::string::npos, c.loadsCurl);
  }
}

// Reports larger than the output buffer fail in mid-command, long before the final flush; the
// reason must survive until the error line is printed.
TEST_F(OneShotTest, OutputThatCannotBeWrittenIsAnErrorWithTheSystemsReason) {
  // 200 rows make a table too large for the buffer, so writing starts while the report is still
  // being printed. The comma goes before each object but the first, to keep the list valid JSON.
  std::string runs = R"({"data":[)";
  for (int i = 0; i < 200; ++i) {
    runs += fmt::format(R"({}{{"id":"{}","provider":"github","repository":"acme/web",)"
                        R"("pipeline":"CI","branch":"main","status":"success"}})",
                        i == 0 ? "" : ",", i);
  }
  server_.SetFixture("/v1/runs", 200, runs + "]}");
  // The same for another report: a single description of 20000 characters is enough to overflow
  // the buffer.
  server_.SetFixture("/v1/metrics/performance", 200,
                     R"({"data":{"topSuggestions":[
    {"severity":"high","title":"Split","description":")" +
                         std::string(20'000, 'd') + R"("}]}})");
  struct Case {
    std::string command;
    std::string redirection;
    std::string err;
  };
  // Writing to /dev/full fails with "no space left", and ">&-" starts the program with its
  // standard output closed, which gives the other reason. The short "repos" report covers the case
  // where everything still fits in the buffer.
  for (const Case& c : {Case{"runs", ">/dev/full", "No space left on device"},
                        Case{"performance", ">/dev/full", "No space left on device"},
                        Case{"repos", ">/dev/full", "No space left on device"},
                        Case{"runs", ">&-", "Bad file descriptor"},
                        Case{"performance", ">&-", "Bad file descriptor"}}) {
    // A shell is needed to set up the redirection, so the helper that starts the binary directly
    // cannot be used. The two variables it would supply are passed here by hand.
    ProgramResult result = RunProgram(
        "/bin/sh", {"-c", std::string(ZELK_BINARY) + " " + c.command + " " + c.redirection},
        {{"HOME", home_.Path().string()}, {"XDG_CONFIG_HOME", (home_.Path() / "xdg").string()}});
    EXPECT_EQ(result.ExitCode, 1) << c.command << c.redirection;
    EXPECT_EQ(result.Err, "writing output: " + c.err + "\n") << c.command << c.redirection;
  }
}

// A quote left open swallowed the next line into the address, and the command failed later
// with a confusing transport error.
TEST_F(OneShotTest, AMalformedConfigurationFailsBeforeAnyRequest) {
  writeConfig("api_url: \"" + server_.BaseURL() + "\napi_key: " + std::string(mock::DefaultKey) +
              "\n");
  ProgramResult result = zelk({"runs"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(result.Err,
            "parsing config: line 3, column 1: found unexpected end of stream while scanning a "
            "quoted scalar\n");
  // The address could not be read, so nothing may have been sent, not even to the service that is
  // running.
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(OneShotTest, LoginRefusesBadInputWithoutContactingAnyService) {
  struct Case {
    std::string input;
    std::string err;
  };
  // The prefix is compared with its letter case, so "ZK_" is refused. The second input has the
  // right prefix but ends without a line break: a half-typed line is an end of input and not a
  // key. Empty input ends the same way.
  for (const Case& c :
       {Case{"ZK_secret_typed\n", "invalid API key: must start with 'zk_'\n"},
        Case{"zk_secret_typed", "reading input: EOF\n"}, Case{"", "reading input: EOF\n"}}) {
    ProgramResult result = zelk({"login"}, {}, c.input);
    EXPECT_EQ(result.ExitCode, 1);
    // The prompt is all that reaches standard output, and the exact comparisons show that the
    // typed text is repeated on neither stream.
    EXPECT_EQ(result.Out, "Enter your API key: ");
    EXPECT_EQ(result.Err, c.err);
  }
}

// The configuration names the local service, so the key is checked there, the only service
// that would ever be sent it; the built-in address is not reachable from the tests at all.
TEST_F(OneShotTest, LoginChecksTheKeyAtTheConfiguredService) {
  // This replaces the default configuration with one that holds no key, so the key used later can
  // only be the one that login saved.
  writeConfig("api_url: " + server_.BaseURL() + "\nrefresh_interval: 30\n");
  ProgramResult result = zelk({"login"}, {}, std::string(mock::DefaultKey) + "\n");
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_TRUE(
      result.Out.starts_with("Enter your API key: Authenticated successfully. Config saved "
                             "to "))
      << result.Out;
  const std::vector<mock::Request> requests = server_.Requests();
  // The key is checked with exactly one request, and the copy was taken before the next command
  // adds its own.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests.front().Target, "/v1/connections");
  EXPECT_EQ(requests.front().Header("Authorization"), "Bearer " + std::string(mock::DefaultKey));
  // A new process reads the saved file, so this also shows that login kept the service's address
  // when it added the key.
  EXPECT_EQ(zelk({"repos"}).ExitCode, 0) << "the stored key works where it was checked";
}

TEST_F(OneShotTest, LoginHidesTheKeyOnATerminalAndRestoresEcho) {
  // The byte 0x03 is what a terminal sends for Ctrl+C; the terminal driver turns it into SIGINT
  // while signal keys are enabled.
  for (const std::string ending : {"\r", "\x03"}) {  // Enter, or Ctrl+C half-way
    std::string error;
    // Nothing is inherited, so a key in the environment of whoever runs the tests cannot change
    // the result. The configuration directory here is the home itself and not its "xdg" folder, so
    // the file from the set-up is not read.
    auto terminal = testing::PtyTerminal::Start(
        {.Program = ZELK_BINARY,
         .Args = {"login"},
         .Env = {"HOME=" + home_.Path().string(), "XDG_CONFIG_HOME=" + home_.Path().string()},
         .InheritEnv = false},
        &error);
    ASSERT_NE(terminal, nullptr) << error;
    // Typing has to wait for the prompt, because the terminal itself would echo keys that arrive
    // before the program has turned echo off.
    ASSERT_TRUE(terminal->WaitForText("Enter your API key:")) << terminal->Screen();
    // The wrong prefix makes Enter end in a refusal, so no service is needed in either case.
    terminal->Send("ZK_secret_typed" + ending);
    auto exit = terminal->WaitExit();
    ASSERT_TRUE(exit.has_value()) << terminal->Screen();
    // The whole output is searched and not only the final screen, which would hide text that was
    // echoed and then erased.
    EXPECT_EQ(terminal->Output().find("secret"), std::string::npos) << terminal->Screen();
    // The modes belong to the terminal and outlive the program, so leaving echo off would leave
    // the user's next commands invisible.
    EXPECT_TRUE(terminal->Modes().c_lflag & ECHO) << "echo is back on";
    if (ending == "\r") {
      EXPECT_TRUE(exit->Exited && exit->Code == 1);
      const auto rows = terminal->Rows();
      ASSERT_GE(rows.size(), 2u);
      // The prompt row holds nothing after the colon, and the message starts on a row of its own:
      // the line break is shown although the typed text is not.
      EXPECT_EQ(rows[0], "Enter your API key:");
      EXPECT_EQ(rows[1], "invalid API key: must start with 'zk_'");
    } else {
      // The process must die of the signal itself and not exit with a code, which is how a calling
      // shell learns that it was interrupted.
      EXPECT_TRUE(exit->Signaled && exit->Signal == SIGINT);
    }
  }
}

// One run of acme/web for the insights: `extra` holds its jobs and any other members.
std::string insightRun(const std::string& id, const std::string& pipeline,
                       const std::string& status, std::chrono::minutes ago, std::int64_t ms,
                       const std::string& extra = "") {
  // The extra text follows the duration directly, so it must be empty or begin with a comma, and
  // it must not close the object.
  return fmt::format(R"({{"id":"{}","provider":"github","repository":"acme/web","pipeline":"{}",)"
                     R"("status":"{}","updatedAt":"{}","durationMs":{}{}}})",
                     id, pipeline, status, timeAgo(ago), ms, extra);
}

// A job that ran from `from` to `to` minutes ago.
std::string insightJob(const std::string& name, const std::string& status, int from, int to) {
  // The first number must be the larger one, as both count back from the same instant: 302 and 300
  // make a job of two minutes. Both ends come from one fixed time, so the length is exact.
  return fmt::format(R"({{"name":"{}","status":"{}","startedAt":"{}","updatedAt":"{}"}})", name,
                     status, timeAgo(std::chrono::minutes(from)),
                     timeAgo(std::chrono::minutes(to)));
}

// acme/web/test failed on commit c1 in its job "unit", then passed on it four hours ago;
// acme/web/build took a minute in the days before and two in the last day.
std::string insightsFixture() {
  using std::chrono::minutes;
  // Here checkout takes 1 minute and unit 2. In the passing run below unit takes 3, so its two
  // samples differ and the median can be told from the P95.
  const std::string failed =
      insightRun("1", "test", "failure", minutes(300), 180'000,
                 R"(,"commitSha":"c1","jobs":[)" + insightJob("checkout", "success", 303, 302) +
                     "," + insightJob("unit", "failure", 302, 300) + "]");
  const std::string passed =
      insightRun("2", "test", "success", minutes(240), 240'000,
                 R"(,"commitSha":"c1","jobs":[)" + insightJob("checkout", "success", 244, 243) +
                     "," + insightJob("unit", "success", 243, 240) + "]");
  std::string runs = failed + "," + passed;
  // The runs of 120 minutes ago fall in the last day and those of 4320 minutes, three days ago,
  // before it. Going from 60000 to 120000 ms is a rise of 100%. These runs carry no jobs, which
  // keeps "build" out of the job tables.
  for (int i = 0; i < 3; ++i) {
    runs += "," + insightRun(fmt::format("r{}", i), "build", "success", minutes(120), 120'000);
    runs += "," + insightRun(fmt::format("b{}", i), "build", "success", minutes(4320), 60'000);
  }
  return R"({"data":[)" + runs + "]}";
}

TEST_F(OneShotTest, InsightsPrintsItsFourSections) {
  server_.SetFixture("/v1/runs", 200, insightsFixture());
  const ProgramResult result = zelk({"insights"});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  // The job unit failed in one of its two runs, hence 50.0%, while checkout never failed and has
  // no row there. Of two samples the lower one is the median and the higher one the P95, so 2 and
  // 3 minutes give 2m and 3m. Slowest jobs start with the larger median. The week less its last
  // day is the "6 days" of the last heading.
  EXPECT_EQ(result.Out,
            "  Flaky pipelines\n"
            "\n"
            "  Pipeline                              Commits   Runs Last seen\n"
            "  acme/web/test                               1      2 4h ago\n"
            "\n"
            "  Failing jobs\n"
            "\n"
            "  Pipeline                             Job                Failed   Share\n"
            "  acme/web/test                        unit                    1   50.0%\n"
            "\n"
            "  Slowest jobs\n"
            "\n"
            "  Pipeline                             Job                 Median      P95  Runs\n"
            "  acme/web/test                        unit                    2m       3m     2\n"
            "  acme/web/test                        checkout                1m       1m     2\n"
            "\n"
            "  Slowing down\n"
            "\n"
            "  Pipeline                                 6 days   Last 24h   Change\n"
            "  acme/web/build                               1m         2m  +100.0%\n");
  // One request for the week, with the jobs.
  const std::vector<mock::Request> requests = server_.Requests();
  // A single request shows that the jobs are read from the list of runs and not fetched run by
  // run.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target, "/v1/runs?periodDays=7");
}

TEST_F(OneShotTest, InsightsAsJsonGiveEveryFigure) {
  server_.SetFixture("/v1/runs", 200, insightsFixture());
  // The word after --json is another flag, so it is not taken as a list of fields and the output
  // has them all.
  const ProgramResult result = zelk({"insights", "--json", "--period", "3"});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  // The figures are raw here: the share is the fraction 0.5 where the table has 50.0%, and
  // durations are in milliseconds. The time must equal that of the passing run in the fixture to
  // the second, which the fixed instant makes possible.
  EXPECT_EQ(result.Out,
            R"({"flaky":[{"repository":"acme/web","pipeline":"test","commits":1,"runs":2,)"
            R"("lastSeen":")" +
                timeAgo(std::chrono::minutes(240)) +
                R"("}],"failingJobs":[{"repository":"acme/web","pipeline":"test","job":"unit",)"
                R"("failedRuns":1,"share":0.5}],"slowestJobs":[{"repository":"acme/web",)"
                R"("pipeline":"test","job":"unit","medianMs":120000,"p95Ms":180000,"runs":2},)"
                R"({"repository":"acme/web","pipeline":"test","job":"checkout","medianMs":60000,)"
                R"("p95Ms":60000,"runs":2}],"slowingDown":[{"repository":"acme/web",)"
                R"("pipeline":"build","baselineMedianMs":60000,"recentMedianMs":120000,)"
                R"("changePercent":100}]})"
                "\n");
  ASSERT_EQ(server_.Requests().size(), 1u);
  // The period is passed on to the service in place of the default of 7 days.
  EXPECT_EQ(server_.Requests()[0].Target, "/v1/runs?periodDays=3");
}

TEST_F(OneShotTest, InsightsAsJsonKeepTheListsAskedFor) {
  server_.SetFixture("/v1/runs", 200, insightsFixture());
  // The names are given in the reverse of the usual order, so the checks below can tell that the
  // output follows the request.
  const ProgramResult result = zelk({"insights", "--json", "slowingDown,flaky"});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_TRUE(result.Out.starts_with(R"({"slowingDown":[{"repository":"acme/web",)")) << result.Out;
  EXPECT_NE(result.Out.find(R"(],"flaky":[)"), std::string::npos) << result.Out;
  EXPECT_EQ(result.Out.find("failingJobs"), std::string::npos) << result.Out;

  // The command above made a request of its own; without clearing it, the check for no requests at
  // the end would fail.
  server_.ClearRequests();
  const ProgramResult unknown = zelk({"insights", "--json", "flakey"});
  EXPECT_EQ(unknown.ExitCode, 1);
  EXPECT_EQ(unknown.Out, "");
  EXPECT_EQ(unknown.Err,
            "unknown field \"flakey\" for --json; the fields of zelk insights are flaky, "
            "failingJobs, slowestJobs, slowingDown\n");
  EXPECT_TRUE(server_.Requests().empty()) << "refused before any request";
}

// The service gives the same runs whatever the flags, all of them from acme/web on github, so it
// is the program that filters them out. Each heading is still printed with a sentence in place of
// its table, and finding nothing is a success.
TEST_F(OneShotTest, InsightsFilterByRepositoryAndSayWhenNothingQualifies) {
  server_.SetFixture("/v1/runs", 200, insightsFixture());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"insights", "--repo", "acme/api"},
        std::vector<std::string>{"insights", "--providers", "gitlab"}}) {
    const ProgramResult result = zelk(args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out,
              "  Flaky pipelines\n"
              "\n"
              "  No run failed and then passed on the same commit.\n"
              "\n"
              "  Failing jobs\n"
              "\n"
              "  No job failed.\n"
              "\n"
              "  Slowest jobs\n"
              "\n"
              "  No job has both a start and an end time.\n"
              "\n"
              "  Slowing down\n"
              "\n"
              "  No pipeline got 20% slower over the last 24 hours.\n");
  }
}

TEST_F(OneShotTest, InsightsFailWithOneLineAndNothingOnStdout) {
  // In this body "error" is a plain string and the message stands beside it, unlike the nested
  // form of the other failure tests. Only the number of lines is fixed, not their wording.
  server_.SetFixture("/v1/runs", 500, R"({"error":"internal","message":"database down"})");
  const ProgramResult result = zelk({"insights"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
}

// Run 7 started 10 minutes ago and took 4 minutes: checkout for the first, tests failing in
// the next two, deploy skipped, lint without a start time.
std::string jobsRunFixture() {
  // Deploy has no times at all and lint only an end, two different ways for a job to have no place
  // on the time line.
  return R"({"data":{"id":"7","provider":"github","repository":"acme/web","pipeline":"CI",)"
         R"("branch":"main","commitSha":"9f2c1e7","trigger":"push","status":"failure",)"
         R"("startedAt":")" +
         timeAgo(std::chrono::minutes(10)) + R"(","updatedAt":")" +
         timeAgo(std::chrono::minutes(6)) +
         R"(","durationMs":240000,"url":"https://ci.example/7","jobs":[)" +
         insightJob("checkout", "success", 10, 9) + "," + insightJob("tests", "failure", 9, 7) +
         R"(,{"name":"deploy","status":"skipped"},)"
         R"({"name":"lint","status":"success","updatedAt":")" +
         timeAgo(std::chrono::minutes(6)) + R"("}]}})";
}

TEST_F(OneShotTest, RunWithJobsLaysThemOutInTimeAfterTheDetail) {
  server_.SetFixture("/v1/runs/7", 200, jobsRunFixture());
  // The run without the flag is the reference: the longer output must begin with exactly this
  // text.
  const ProgramResult plain = zelk({"run", "7"});
  const ProgramResult result = zelk({"run", "7", "--jobs"});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  ASSERT_TRUE(result.Out.starts_with(plain.Out)) << "the detail stays as it is";
  // The bars share the 41 columns from "When" to the 80th, which stand for the run's four minutes.
  // Checkout covers the first quarter, up to 10.25, and fills 11 columns. Tests run from minute 1
  // to 3, so from 10.25 to 30.75, and are drawn from 10 to 31, which makes 21. A job without a
  // start gets two dashes and no bar.
  EXPECT_EQ(result.Out.substr(plain.Out.size()),
            "  Job timeline\n"
            "    St  Job      Duration   Start      When\n"
            "    ✓   checkout 1m         +0s        ███████████\n"
            "    ✗   tests    2m         +1m                  █████████████████████\n"
            "    ⊘   deploy   -          -\n"
            "    ✓   lint     -          -\n");
  for (const std::string& line : {std::string("    ✓   checkout"), std::string("    ✗   tests")}) {
    const std::size_t at = result.Out.find(line);
    ASSERT_NE(at, std::string::npos);
    // The limit is in columns and not in bytes, as each block of a bar takes three bytes. The line
    // break is left out of the measured text.
    EXPECT_LE(style::DisplayWidth(result.Out.substr(at, result.Out.find('\n', at) - at)), 80);
  }
}

TEST_F(OneShotTest, RunWithJobsDrawsAFailedJobInTheFailureStyle) {
  server_.SetFixture("/v1/runs/7", 200, jobsRunFixture());
  const ProgramResult result = zelk({"run", "7", "--jobs"}, {{"CLICOLOR_FORCE", "1"}});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  // The three spaces pick the row of the time line, since the plain list of jobs above it has a
  // single space after the mark.
  const std::size_t row = result.Out.find("✗   tests");
  ASSERT_NE(row, std::string::npos);
  // The colour begins before the indentation, so the check needs the start of the line: one past
  // the line break that precedes the match.
  const std::size_t lineStart = result.Out.rfind('\n', row) + 1;
  // The five bytes are ESC, "[", "3", "1" and "m", the sequence for red text. On failure the first
  // 40 bytes of the row are shown.
  EXPECT_EQ(result.Out.substr(lineStart, 5), "\x1b[31m") << result.Out.substr(lineStart, 40);
  // Colour must not drop the skipped job, whose row has no bar.
  EXPECT_NE(result.Out.find("⊘"), std::string::npos);
}

}  // namespace
}  // namespace zelk::e2e
