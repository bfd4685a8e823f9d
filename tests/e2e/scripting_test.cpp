// The real zelk binary used from scripts against a local service: --json of every command
// against its report, --limit and --wide, the filter warnings, --exit-status and --watch in a
// pipe and on a terminal.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <simdjson.h>

#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

#include "e2e/service_fixture.hpp"
#include "mock/mock_server.hpp"
#include "support/pty_terminal.hpp"
#include "support/run_builder.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "wire/records_json.hpp"

namespace zelk::e2e {
namespace {

using testing::ProgramResult;
using testing::RunBuilder;

// The generated organisation held still, so that a report and its --json see the same data.
mock::Options frozenService() {
  // One instant serves as both the clock and the origin. The lambda holds its own copy, so it
  // stays valid after this function returns, and each call of the clock gives the same time
  // however long the test takes.
  const TimePoint now = Now();
  return {.Seed = 7, .Runs = 60, .Clock = [now] { return now; }, .Origin = now};
}

// The data is spliced in as it stands, without quoting or escaping, so it must already be JSON
// text: "[]" becomes {"data":[]}.
std::string envelope(const std::string& data) { return R"({"data":)" + data + "}"; }

// A run sent without times or a duration, so that what the commands print does not depend on
// the day the test runs.
domain::PipelineRun fixtureRun(std::string_view id, std::string_view status) {
  // With an empty update time and a duration of 0 the table prints "-" for both Duration and Age,
  // which lets tests compare whole rows. A test that needs other values changes the returned run
  // before turning it into JSON.
  return RunBuilder(id)
      .Status(status)
      .UpdatedAt("")
      .DurationMs(0)
      .Pipeline("CI")
      .CommitSha("9f2c1e7")
      .Trigger("push")
      .URL("https://ci.example/acme/web")
      .Jobs({{.Name = "build", .Status = "success"}});
}

// A text member of a parsed object; empty when missing or not a text.
std::string text(simdjson::dom::element object, const char* member) {
  // The view points into memory owned by the parser, so the text is copied out before it is
  // returned. A missing member and a wrong type both arrive as an error code from get, not as an
  // exception.
  std::string_view value;
  return object[member].get_string().get(value) == simdjson::SUCCESS ? std::string(value) : "";
}

// Splits at newlines and drops them. A newline at the very end adds no empty entry, so "a\nb\n"
// gives two lines, while a blank line in the middle is kept and counted.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The first number after `label` in `text`; -1 when the label is missing.
double numberAfter(const std::string& text, const std::string& label) {
  // The search for a digit starts after the label, so digits within the label do not count:
  // "Total: 3  │  Running: 1" with the label "Total:" gives 3. A minus sign is skipped over. Some
  // digit must follow the label, or substr throws std::out_of_range and the test fails.
  const auto at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::stod(text.substr(text.find_first_of("0123456789", at + label.size())));
}

// Runs the binary against a service whose clock stands still, and owns each parsed document
// together with its parser, so that a test can hold elements from several commands at once.
class ScriptingTest : public ServiceFixture {
 protected:
  ScriptingTest() : ServiceFixture(frozenService()) {}

  // `zelk <args> --json`, parsed; fails the test when the command or the parse fails.
  simdjson::dom::element json(std::vector<std::string> args) {
    // The flag goes last because a word after --json can be read as its list of fields. At the end
    // nothing follows it, so the whole record is printed. The arguments came by value, so the
    // caller's list is unchanged.
    args.push_back("--json");
    const ProgramResult result = zelk(args);
    // These are EXPECT and not ASSERT because a fatal assertion returns without a value, which
    // gtest allows only in functions returning void. After a failed command the parse is still
    // tried, and the failure shows the output.
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    // The raw text is kept as well as the parsed form, so that a test can look at the layout of
    // the last document through documents_.back().
    documents_.push_back(result.Out);
    simdjson::dom::element root;
    // A parser's elements live as long as its next parse: one parser per document.
    EXPECT_EQ(parsers_.emplace_back().parse(documents_.back()).get(root), simdjson::SUCCESS)
        << result.Out;
    return root;
  }

  // A deque does not move its elements when it grows at the end. With a vector a later call of
  // json() could relocate the parsers and texts that earlier results still depend on.
  std::deque<simdjson::dom::parser> parsers_;
  std::deque<std::string> documents_;
};

// One command, given without --json, and the comparison for it. The test runs the command twice,
// once as it stands and once through json().
struct SameAsReport {
  std::vector<std::string> args;
  // Checks the parsed --json against the report's text.
  std::function<void(const std::string& report, simdjson::dom::element json)> check;
};

TEST_F(ScriptingTest, JsonOfEveryCommandHoldsWhatItsReportShows) {
  // Suits tables that start with a header and have no summary: four lines are three rows. The
  // count is signed, so an empty report gives -1 and not a huge number that wrapped around.
  const auto rowCount = [](const std::string& report) {
    return static_cast<std::int64_t>(lines(report).size()) - 1;  // after the header
  };
  // The checks that count rows capture rowCount by reference, which holds because the cases are
  // used up within this test.
  const std::vector<SameAsReport> cases{
      {{"runs"},
       [](const std::string& report, simdjson::dom::element json) {
         // Assigning to a plain array throws simdjson_error when the value is not an array, which
         // gtest reports as a failure of this test.
         simdjson::dom::array runs = json.get_array();
         EXPECT_EQ(static_cast<double>(runs.size()), numberAfter(report, "Total:"));
         std::int64_t failed = 0;
         for (simdjson::dom::element run : runs) {
           // The comparison adds 0 or 1, so the sum is the number of runs with this exact status,
           // to be held against the summary's own count.
           failed += text(run, "status") == "failure";
         }
         EXPECT_EQ(static_cast<double>(failed), numberAfter(report, "Failed:"));
       }},
      {{"runs", "--status", "failure"},
       [](const std::string& report, simdjson::dom::element json) {
         simdjson::dom::array runs = json.get_array();
         // Without this check an empty answer would pass, since the loop below would have nothing
         // to compare.
         EXPECT_GT(runs.size(), 0u);
         EXPECT_EQ(static_cast<double>(runs.size()), numberAfter(report, "Total:"));
         for (simdjson::dom::element run : runs) EXPECT_EQ(text(run, "status"), "failure");
       }},
      {{"connections"},
       [&](const std::string& report, simdjson::dom::element json) {
         simdjson::dom::array connections = json.get_array();
         ASSERT_EQ(static_cast<std::int64_t>(connections.size()), rowCount(report)) << report;
         for (simdjson::dom::element connection : connections) {
           const std::string account = text(connection, "providerAccountId");
           // Only the first 17 characters are looked for, so an id that the table cuts short after
           // them still matches. substr takes the whole text when it is shorter than that.
           EXPECT_NE(report.find(account.substr(0, 17)), std::string::npos) << account;
         }
       }},
      {{"repos"},
       [&](const std::string& report, simdjson::dom::element json) {
         simdjson::dom::array repos = json.get_array();
         ASSERT_EQ(static_cast<std::int64_t>(repos.size()), rowCount(report)) << report;
         for (simdjson::dom::element repo : repos) {
           const std::string name = text(repo, "name");
           // The same idea as for accounts, with 47 characters: a longer name has to match only in
           // its first part.
           EXPECT_NE(report.find(name.substr(0, 47)), std::string::npos) << name;
         }
       }},
      {{"dora"},
       [](const std::string& report, simdjson::dom::element json) {
         // The label ends with the opening bracket, so the number read is the total inside the
         // brackets and not the daily rate in front of it.
         EXPECT_EQ(static_cast<double>(json["deploymentFrequency"]["totalDeployments"].get_int64()),
                   numberAfter(report, "/day ("));
         // Other metrics have brackets too, the deployment line among them, so the search starts
         // at the "Mean Time" heading. From there the first bracket is the one with the incident
         // count.
         EXPECT_EQ(static_cast<double>(json["mttr"]["incidentCount"].get_int64()),
                   numberAfter(report.substr(report.find("Mean Time")), "("));
         // The command is given no period, so this is the default one.
         EXPECT_EQ(json["periodDays"].get_int64().value(), 30);
       }},
      {{"costs"},
       [](const std::string& report, simdjson::dom::element json) {
         const double compute = json["summary"]["totalComputeCostUsd"].get_double();
         // The tolerance is half a cent, the most that rounding to two decimals can change: 12.344
         // printed as 12.34 differs by 0.004.
         EXPECT_NEAR(compute, numberAfter(report, "Compute Cost:"), 0.005);
         EXPECT_GT(json["repositoryBreakdown"].get_array().size(), 0u);
       }},
      {{"performance"},
       [](const std::string& report, simdjson::dom::element json) {
         EXPECT_EQ(static_cast<double>(json["summary"]["total"].get_int64()),
                   numberAfter(report, "Pipelines:"));
         EXPECT_GT(json["connections"].get_array().size(), 0u);
       }},
  };
  // The report and the JSON come from two separate runs of the binary, so they can only be
  // compared because the service gives the same data both times.
  for (const SameAsReport& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProgramResult report = zelk(c.args);
    // Without a good report the comparison would only add misleading failures, so the test stops
    // here.
    ASSERT_EQ(report.ExitCode, 0) << report.Err;
    const simdjson::dom::element document = json(c.args);
    // Compact in a pipe: one line, whatever its size.
    EXPECT_EQ(std::ranges::count(documents_.back(), '\n'), 1);
    c.check(report.Out, document);
  }
}

TEST_F(ScriptingTest, JsonOfOneRunIsThatRunWithEveryMember) {
  simdjson::dom::array runs = json({"runs"}).get_array();
  ASSERT_GT(runs.size(), 0u);
  // The id is taken from the list, so the test does not depend on which ids the generator makes.
  // The list stays readable after the next call of json(), which uses a parser of its own.
  const std::string id = text(runs.at(0), "id");
  const simdjson::dom::element run = json({"run", id});
  EXPECT_EQ(text(run, "id"), id);
  EXPECT_EQ(text(run, "status"), text(runs.at(0), "status"));
  for (const char* member :
       {"internalId", "provider", "repository", "pipeline", "branch", "commit", "commitSha",
        "commitTimestamp", "trigger", "startedAt", "updatedAt", "url", "durationMs", "jobs"}) {
    // Only the presence of the member is checked: a null or an empty text passes, a member left
    // out does not.
    EXPECT_EQ(run[member].error(), simdjson::SUCCESS) << member;
  }
  const ProgramResult detail = zelk({"run", id});
  const std::string status = text(run, "status");
  // The newline is part of the text looked for, so a status with anything after it on that line
  // does not match.
  EXPECT_NE(detail.Out.find("Status:        " + status + "\n"), std::string::npos) << detail.Out;
}

TEST_F(ScriptingTest, JsonOnAFailedRequestLeavesStdoutEmpty) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"runs"},
                                             {"run", "101"},
                                             {"connections"},
                                             {"repos"},
                                             {"dora"},
                                             {"costs"},
                                             {"performance"}}) {
    // A fault answers one request and is then used up, so each command needs its own. The wildcard
    // path lets the same line serve all of them, whichever endpoint they ask.
    server_.PushFault(std::string(mock::AnyPath),
                      {.Status = 503, .Body = R"({"error":{"code":"x","message":"maintenance"}})"});
    std::vector<std::string> withJson = args;
    withJson.push_back("--json");
    const ProgramResult result = zelk(withJson);
    EXPECT_EQ(result.ExitCode, 1) << args.front();
    EXPECT_EQ(result.Out, "") << args.front();
    // The number comes from the HTTP status and the text from the message in the error body; the
    // code "x" is not shown.
    EXPECT_EQ(result.Err, "server error (503): maintenance\n") << args.front();
  }
}

TEST_F(ScriptingTest, JsonIsIndentedOnATerminal) {
  // A single known repository replaces the generated ones, so the screen can be compared row by
  // row.
  server_.SetFixture("/v1/repos", 200, R"({"data":[{"name":"acme/web","provider":"github"}]})");
  std::string error;
  // The pseudo-terminal makes the binary's stdout a terminal, which is what switches the layout to
  // indented. The environment is not inherited, so settings of the machine that runs the test do
  // not reach the binary.
  auto terminal = testing::PtyTerminal::Start({.Program = ZELK_BINARY,
                                               .Args = {"repos", "--json"},
                                               .Env = homeEntries(),
                                               .InheritEnv = false},
                                              &error);
  ASSERT_NE(terminal, nullptr) << error;
  const auto exit = terminal->WaitExit();
  ASSERT_TRUE(exit && exit->Exited && exit->Code == 0) << terminal->Screen();
  const std::vector<std::string> rows = terminal->Rows();
  // The fixture has no connectionId, yet the record shows it as an empty text: a member that the
  // service left out is still printed.
  const std::vector<std::string> expected{"[",
                                          "  {",
                                          "    \"name\": \"acme/web\",",
                                          "    \"provider\": \"github\",",
                                          "    \"connectionId\": \"\"",
                                          "  }",
                                          "]"};
  // Only as many rows as expected are compared, since blank screen rows may follow. The min keeps
  // the iterator within the rows: a shorter screen gives a shorter vector, and so a failed
  // comparison.
  EXPECT_EQ(std::vector(rows.begin(), rows.begin() + std::min(rows.size(), expected.size())),
            expected);
  EXPECT_EQ(terminal->Output().find("\x1b["), std::string::npos) << "no colour in JSON";
}

// One run each of success, failure and running, so each count in the summary line is 1 and a
// filter on one status keeps one run.
const std::string kThreeRuns = envelope(wire::ToJson(
    std::vector<domain::PipelineRun>{fixtureRun("101", "success"), fixtureRun("102", "failure"),
                                     fixtureRun("103", "running")},
    wire::JsonLayout::Compact));

TEST_F(ScriptingTest, JsonFieldsKeepOnlyThoseMembersInTheOrderGiven) {
  server_.SetFixture("/v1/runs", 200, kThreeRuns);
  server_.SetFixture("/v1/runs/7", 200,
                     envelope(wire::ToJson(fixtureRun("7", "failure"), wire::JsonLayout::Compact)));
  server_.SetFixture("/v1/repos", 200, R"({"data":[{"name":"acme/web","provider":"github"}]})");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // A field named twice is printed once, at its first place: status,id,status gives status and
  // then id. Filtering comes before members are dropped, so --status failure still finds run 102
  // when only the id is printed. The dora case has no fixture here and reads the generated data.
  for (const Case& c : {
           Case{{"runs", "--json", "id,status"},
                R"([{"id":"101","status":"success"},{"id":"102","status":"failure"},)"
                R"({"id":"103","status":"running"}])"},
           Case{{"runs", "--json=status,id,status", "--limit", "1"},
                R"([{"status":"success","id":"101"}])"},
           Case{{"runs", "--status", "failure", "--json", "id"}, R"([{"id":"102"}])"},
           // Asked for, the runs' jobs are read, which the table and other members skip.
           Case{{"runs", "--json", "id,jobs", "--limit", "1"},
                R"([{"id":"101","jobs":[{"name":"build","status":"success","startedAt":null,)"
                R"("updatedAt":null}]}])"},
           // A run id after a bare --json is the run's id, as it always was.
           Case{{"run", "--json", "7"},
                wire::ToJson(fixtureRun("7", "failure"), wire::JsonLayout::Compact)},
           Case{{"run", "--json", "status,id", "7"}, R"({"status":"failure","id":"7"})"},
           Case{{"run", "7", "--json", "jobs"},
                R"({"jobs":[{"name":"build","status":"success","startedAt":null,)"
                R"("updatedAt":null}]})"},
           Case{{"repos", "--json", "provider"}, R"([{"provider":"github"}])"},
           Case{{"dora", "--json", "periodDays"}, R"({"periodDays":30})"},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProgramResult result = zelk(c.args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // The whole output is compared, so an extra member, another order or a space between members
    // fails the test.
    EXPECT_EQ(result.Out, c.out + "\n");
    EXPECT_EQ(result.Err, "");
  }
}

TEST_F(ScriptingTest, AnUnknownJsonFieldNamesTheCommandsFieldsBeforeAnyRequest) {
  // The same list serves runs and run, which have the same fields. Its order matters, because the
  // whole message is compared.
  const std::string runFields =
      "id, internalId, provider, repository, pipeline, branch, commit, commitSha, "
      "commitTimestamp, status, trigger, startedAt, updatedAt, url, durationMs, jobs\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Names must match exactly, case included, so "ID" is refused although "id" exists. Two commas
  // in a row make a field with an empty name, which is refused like any other unknown one.
  for (const Case& c : {
           Case{
               {"runs", "--json", "id,databaseId"},
               "unknown field \"databaseId\" for --json; the fields of zelk runs are " + runFields},
           Case{{"run", "7", "--json", "ID"},
                "unknown field \"ID\" for --json; the fields of zelk run are " + runFields},
           Case{{"runs", "--json=id,,status"},
                "unknown field \"\" for --json; the fields of zelk runs are " + runFields},
           Case{{"dora", "--json", "id"},
                "unknown field \"id\" for --json; the fields of zelk dora are "
                "deploymentFrequency, leadTime, changeFailureRate, mttr, periodDays\n"},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProgramResult result = zelk(c.args);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, c.err);
  }
  // The server lives through all the cases, so this one check at the end covers each of them.
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(ScriptingTest, LimitShortensTheTableButTheSummaryCountsEveryRun) {
  server_.SetFixture("/v1/runs", 200, kThreeRuns);
  // The expected rows are those of the table alone; last is the closing line about the runs left
  // out, empty when the limit cuts none.
  struct Case {
    std::string limit;
    std::size_t rows;
    std::string last;
  };
  // Limits below, equal to and above the three runs: 1 and 2 cut the table, while 3 and 9 show it
  // whole without a closing line.
  for (const Case& c : {Case{"1", 1, "... and 2 more runs"}, Case{"2", 2, "... and 1 more runs"},
                        Case{"3", 3, ""}, Case{"9", 3, ""}}) {
    SCOPED_TRACE(c.limit);
    const ProgramResult result = zelk({"runs", "--limit", c.limit});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::vector<std::string> out = lines(result.Out);
    EXPECT_TRUE(out.at(0).starts_with("Total: 3  │  Running: 1  │  Succeeded: 1  │  Failed: 1"));
    const std::size_t moreLines = c.last.empty() ? 0 : 1;
    // A limit of 1 gives 3 + 1 + 1 = 5 lines, and a limit of 9 gives 3 + 3 + 0 = 6.
    ASSERT_EQ(out.size(), 3 + c.rows + moreLines) << result.Out;  // summary, blank, header
    if (moreLines == 1) {
      EXPECT_EQ(out.back(), c.last);
    }
    // The JSON is cut to the limit as well, but it has neither a summary nor a note about the
    // rest: a limit of 1 gives an array of one run.
    simdjson::dom::array limited = json({"runs", "--limit", c.limit}).get_array();
    EXPECT_EQ(limited.size(), c.rows);
  }
}

TEST_F(ScriptingTest, WideShowsWholeNamesAndTheIdLast) {
  // The second run is longer than the first in each of these columns, so it decides their widths
  // when both are shown.
  domain::PipelineRun longNames = fixtureRun("run-2f9a7c1e", "failure");
  longNames.Repository = "acme/api-gateway-service-extra-long";
  longNames.Pipeline = "deploy to production";
  longNames.Branch = "release/2.0-candidate-long";
  server_.SetFixture("/v1/runs", 200,
                     envelope(wire::ToJson(std::vector{fixtureRun("101", "success"), longNames},
                                           wire::JsonLayout::Compact)));
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> table;  // after the summary and the blank line
  };
  // The header is padded to the widest value shown, the last column included: "ID" fills 12
  // characters for run-2f9a7c1e and 3 for 101. The rows have no padding after their id.
  for (const Case& c : {
           Case{{"runs", "--wide"},
                {"St  Src  Repository                          Pipeline             Branch        "
                 "             Duration   Age        ID          ",
                 " ✓   GH   acme/web                            CI                   main         "
                 "              -          -          101",
                 " ✗   GH   acme/api-gateway-service-extra-long deploy to production "
                 "release/2.0-candidate-long -          -          run-2f9a7c1e"}},
           // Columns fit the rows shown, not the runs left out.
           Case{{"runs", "--wide", "--limit", "1"},
                {"St  Src  Repository Pipeline Branch Duration   Age        ID ",
                 " ✓   GH   acme/web   CI       main   -          -          101",
                 "... and 1 more runs"}},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProgramResult result = zelk(c.args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::vector<std::string> out = lines(result.Out);
    // The comparison below starts at the third line, so the first two must exist before the
    // iterator is moved past them.
    ASSERT_GE(out.size(), 2u);
    // The total is 2 in the limited case too, because the summary counts the runs that the table
    // leaves out.
    EXPECT_TRUE(out[0].starts_with("Total: 2  │")) << out[0];
    EXPECT_EQ(std::vector(out.begin() + 2, out.end()), c.table) << result.Out;
  }
  // Any row's id works as the argument of "zelk run".
  server_.SetFixture("/v1/runs/run-2f9a7c1e", 200,
                     envelope(wire::ToJson(longNames, wire::JsonLayout::Compact)));
  const ProgramResult detail = zelk({"run", "run-2f9a7c1e"});
  EXPECT_EQ(detail.ExitCode, 0) << detail.Err;
}

TEST_F(ScriptingTest, LimitOfZeroOrLessIsRefusedBeforeAnyRequest) {
  // "-2" also shows that a value starting with a dash is read as the value of --limit and not as a
  // flag of its own.
  for (const std::string limit : {"0", "-2"}) {
    const ProgramResult result = zelk({"runs", "--limit", limit});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err,
              "invalid value \"" + limit + "\" for --limit: expected a positive whole number\n");
  }
  const ProgramResult notANumber = zelk({"runs", "--limit", "ten"});
  EXPECT_EQ(notANumber.Err,
            "invalid value \"ten\" for --limit: expected a positive whole number\n");
  // Covers the word "ten" as well as the two numbers, since all three went to the same server.
  EXPECT_TRUE(server_.Requests().empty());
}

// A warning only where it explains an empty table: a known word, or one that runs of this
// service do carry ("Failure", "GitLab"), is filtered on in silence.
TEST_F(ScriptingTest, FilterValuesThatNoRunHasAreNamedOnStderr) {
  // This run differs from the known words only in capitals. It makes "Failure" and "GitLab" words
  // that some run does carry, next to run 102 with the usual "failure".
  domain::PipelineRun serviceWords = fixtureRun("105", "Failure");
  serviceWords.Provider = "GitLab";
  server_.SetFixture(
      "/v1/runs", 200,
      envelope(wire::ToJson(
          std::vector<domain::PipelineRun>{
              fixtureRun("101", "success"), fixtureRun("102", "failure"),
              fixtureRun("103", "running"), fixtureRun("104", "queued"), serviceWords},
          wire::JsonLayout::Compact)));
  const std::string statuses =
      "warning: no run has status \"failed\"; statuses are queued, pending, running, success, "
      "failure, cancelled\n";
  const std::string providers =
      "warning: no run has provider \"GitHub\"; providers are github, gitlab, bitbucket, "
      "jenkins\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
    int total;
  };
  // "success,failure" is not split at the comma but taken as one word. "Failure" with "github"
  // keeps no run, yet gives no warning: each word is carried by some run, only not by the same
  // one. With two wrong words the status warning comes first.
  for (const Case& c : {
           Case{{"runs", "--status", "failed"}, statuses, 0},
           Case{{"runs", "--providers", "GitHub"}, providers, 0},
           Case{{"runs", "--status", "failed", "--providers", "GitHub"}, statuses + providers, 0},
           Case{{"runs", "--status", "success,failure"},
                "warning: no run has status \"success,failure\"; statuses are queued, pending, "
                "running, success, failure, cancelled\n",
                0},
           Case{{"runs", "--status", "queued"}, "", 1},
           Case{{"runs", "--status", "Failure"}, "", 1},
           Case{{"runs", "--providers", "GitLab"}, "", 1},
           Case{{"runs", "--status", "Failure", "--providers", "github"}, "", 0},
           Case{{"runs", "--status", "failure", "--providers", "github"}, "", 1},
           Case{{"runs", "--status", "cancelled"}, "", 0},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProgramResult result = zelk(c.args);
    // A warning does not change the exit code, even when the table is empty.
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Err, c.err);
    // The comparison stays exact: a wrong word still keeps no run.
    EXPECT_TRUE(result.Out.starts_with(fmt::format("Total: {}  │", c.total))) << result.Out;
  }
}

TEST_F(ScriptingTest, ExitStatusFailsOnARunThatEndedBadlyAfterPrintingIt) {
  struct Case {
    std::string status;
    int exitCode;
    std::string err;
  };
  // A run that is still running has not ended badly, so it gives 0 and no message, just like a
  // success.
  for (const Case& c : {Case{"failure", 1, "run 7 ended with status failure\n"},
                        Case{"cancelled", 1, "run 7 ended with status cancelled\n"},
                        Case{"success", 0, ""}, Case{"running", 0, ""}}) {
    SCOPED_TRACE(c.status);
    server_.SetFixture(
        "/v1/runs/7", 200,
        envelope(wire::ToJson(fixtureRun("7", c.status), wire::JsonLayout::Compact)));
    const ProgramResult plain = zelk({"run", "7"});
    const ProgramResult checked = zelk({"run", "7", "--exit-status"});
    // Without the flag the exit code tells only whether the command worked, so it is 0 for a
    // failed run too.
    EXPECT_EQ(plain.ExitCode, 0);
    EXPECT_EQ(checked.ExitCode, c.exitCode);
    // The flag adds a line on stderr and changes the exit code, but the detail on stdout stays the
    // same to the last character.
    EXPECT_EQ(checked.Out, plain.Out);
    EXPECT_EQ(checked.Err, c.err);
    const ProgramResult json = zelk({"run", "7", "--json", "--exit-status"});
    EXPECT_EQ(json.ExitCode, c.exitCode);
    EXPECT_TRUE(json.Out.starts_with("{\"id\":\"7\"")) << json.Out;
  }
}

// A run as the service sends it while it moves on: each job's status in order.
std::string runAnswer(const std::string& status, const std::string& build,
                      const std::string& test) {
  domain::PipelineRun run = fixtureRun("7", status);
  // Replaces the single job that fixtureRun sets. The order matters, because the watch tests
  // expect the line for build before the one for test.
  run.Jobs = {{.Name = "build", .Status = build}, {.Name = "test", .Status = test}};
  return envelope(wire::ToJson(run, wire::JsonLayout::Compact));
}

// The service moves run 7 from running to failure over three fetches, failing once between.
void scriptRunToFailure(mock::Server& server) {
  // Pushed answers are used up in the order given, and a good answer can be scripted this way as
  // well as a failing one. Once they are gone the fixture answers, so this must be called again
  // for each watch.
  server.PushFault("/v1/runs/7",
                   {.Status = 200, .Body = runAnswer("running", "running", "pending")});
  server.PushFault("/v1/runs/7",
                   {.Status = 503, .Body = R"({"error":{"code":"x","message":"maintenance"}})"});
  server.PushFault("/v1/runs/7",
                   {.Status = 200, .Body = runAnswer("running", "success", "running")});
  // A fixture is not used up, so a command run after the watch still sees the failed run.
  server.SetFixture("/v1/runs/7", 200, runAnswer("failure", "success", "failure"));
}

TEST_F(ScriptingTest, WatchInAPipeWritesOneLinePerChangeThenTheFinalDetail) {
  scriptRunToFailure(server_);
  const ProgramResult watched = zelk({"run", "7", "--watch", "--interval", "0.1", "--exit-status"});
  // Run after the watch, when the scripted answers are gone, so it prints the same failed run that
  // the watch ended with.
  const ProgramResult final = zelk({"run", "7"});
  EXPECT_EQ(watched.ExitCode, 1);
  // The first answer prints the run and both jobs. The 503 leaves no line here. The third answer
  // changes both jobs but not the run, so two lines follow. The last changes the run and the test
  // job, while build stays at success and is not repeated.
  EXPECT_EQ(watched.Out,
            "run 7: running\n"
            "job build: running\n"
            "job test: pending\n"
            "job build: success\n"
            "job test: running\n"
            "run 7: failure\n"
            "job test: failure\n" +
                final.Out);
  EXPECT_EQ(watched.Err,
            "warning: fetching run 7 failed: server error (503): maintenance; trying again in "
            "0.1s\n"
            "run 7 ended with status failure\n");
  // The watch prints its closing detail from its fourth answer and does not fetch the run again
  // for it. The fifth request is that of the separate command above.
  EXPECT_EQ(server_.Requests().size(), 5u);  // four while watching, one for the final detail
}

TEST_F(ScriptingTest, WatchWithJsonKeepsStdoutForTheFinalRecord) {
  scriptRunToFailure(server_);
  const ProgramResult watched = zelk({"run", "7", "--watch", "--interval", "0.1", "--json"});
  // The run ends in failure, but --exit-status was not given, so the exit code stays 0.
  EXPECT_EQ(watched.ExitCode, 0) << watched.Err;
  EXPECT_TRUE(watched.Out.starts_with(R"({"id":"7",)")) << watched.Out;
  EXPECT_EQ(std::ranges::count(watched.Out, '\n'), 1);
  // The lines about changes go to stderr here, so stdout can be piped into a JSON reader. Only
  // their start is compared, since the warning about the 503 and later changes follow.
  EXPECT_TRUE(watched.Err.starts_with("run 7: running\njob build: running\n")) << watched.Err;
}

TEST_F(ScriptingTest, WatchEndsOnAnUnknownRunOrARefusedKey) {
  struct Case {
    int status;
    std::string err;
  };
  // Unlike a 503, which the watch tries again, these two answers end it at once.
  for (const Case& c :
       {Case{404, "not found: no such run\n"}, Case{401, "authentication error: no such run\n"}}) {
    server_.PushFault("/v1/runs/7",
                      {.Status = 200, .Body = runAnswer("running", "running", "pending")});
    server_.PushFault("/v1/runs/7", {.Status = c.status,
                                     .Body = R"({"error":{"code":"x","message":"no such run"}})"});
    // Still a running run, so a watch that went on after the error would find no end here. The
    // second case pushes its own two answers again.
    server_.SetFixture("/v1/runs/7", 200, runAnswer("running", "running", "pending"));
    const ProgramResult watched = zelk({"run", "7", "--watch", "--interval", "0.1"});
    EXPECT_EQ(watched.ExitCode, 1);
    // The changes seen before the error stay printed, and no final detail follows them.
    EXPECT_EQ(watched.Out, "run 7: running\njob build: running\njob test: pending\n");
    EXPECT_EQ(watched.Err, c.err);
  }
}

TEST_F(ScriptingTest, IntervalIsRefusedWhenNotPositiveBeyondAnyClockOrWithoutWatch) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The message shows the number as parsed, not as typed, so 1e300 appears as 1e+300. 0.0004
  // seconds are 0.4 milliseconds, which leaves no whole millisecond to wait.
  for (const Case& c : {
           Case{{"run", "7", "--watch", "--interval", "0"},
                "invalid value \"0\" for --interval: expected a positive number of seconds\n"},
           Case{{"run", "7", "--watch", "--interval", "-1"},
                "invalid value \"-1\" for --interval: expected a positive number of seconds\n"},
           // Its milliseconds do not fit 64 bits: it once became no pause at all, and the
           // watch asked the service again and again at once.
           Case{{"run", "7", "--watch", "--interval", "1e300"},
                "invalid value \"1e+300\" for --interval: expected a positive number of "
                "seconds\n"},
           // Less than a millisecond is no pause at all either.
           Case{{"run", "7", "--watch", "--interval", "0.0004"},
                "invalid value \"0.0004\" for --interval: expected a positive number of "
                "seconds\n"},
           Case{{"run", "7", "--interval", "2"}, "flag --interval needs --watch\n"},
       }) {
    const ProgramResult result = zelk(c.args);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, c.err);
  }
  EXPECT_TRUE(server_.Requests().empty());
}

using WatchOnATerminal = ScriptingTest;

// The alias gives the terminal tests a suite name of their own while they use the same fixture
// class.
TEST_F(WatchOnATerminal, RedrawsTheDetailInPlaceAndLeavesOnlyTheFinalOne) {
  // The script must be in place before the binary starts, because the first fetch uses up its
  // first answer.
  scriptRunToFailure(server_);
  auto terminal =
      startInTerminal({"run", "7", "--watch", "--interval", "0.5", "--exit-status"}, 40);
  ASSERT_NE(terminal, nullptr);
  ASSERT_TRUE(terminal->WaitForText("Watching run 7 every 0.5s; press ctrl+c to stop"))
      << terminal->Screen();
  // The cursor is hidden only while the watch redraws, so this is checked before the end and the
  // opposite after it.
  EXPECT_FALSE(terminal->CursorVisible());
  // This text comes from the second answer, the 503, and disappears with a later redraw, so it has
  // to be waited for before the exit.
  ASSERT_TRUE(terminal->WaitForText("trying again in 0.5s")) << terminal->Screen();
  const auto exit = terminal->WaitExit();
  ASSERT_TRUE(exit && exit->Exited) << terminal->Screen();
  EXPECT_EQ(exit->Code, 1);
  EXPECT_TRUE(terminal->CursorVisible());
  const std::vector<std::string> rows = terminal->Rows();
  // One detail on the screen, the final one, then the line that explains the status.
  EXPECT_EQ(std::ranges::count_if(rows,
                                  [](const std::string& row) {
                                    // Each detail has one such line, so the count is the number of
                                    // details left on the screen. A redraw that failed to erase
                                    // the one before would leave more than one.
                                    return row.find("Repository:") != std::string::npos;
                                  }),
            1)
      << terminal->Screen();
  // The line about watching belongs to the redrawn part and must be gone once the final detail
  // stands.
  EXPECT_FALSE(terminal->Shows("Watching run")) << terminal->Screen();
  EXPECT_TRUE(terminal->Shows("Status:        failure")) << terminal->Screen();
  EXPECT_TRUE(terminal->Shows("run 7 ended with status failure")) << terminal->Screen();
}

TEST_F(WatchOnATerminal, CtrlCStopsWatchingRestoresTheCursorAndExits130) {
  // The run stays at running for good, so the watch does not end by itself and the interrupt is
  // what stops it.
  server_.SetFixture("/v1/runs/7", 200, runAnswer("running", "running", "pending"));
  auto terminal = startInTerminal({"run", "7", "--watch", "--interval", "0.2"}, 40);
  ASSERT_NE(terminal, nullptr);
  // The interrupt must arrive while the watch is drawing; sent earlier, it could reach the binary
  // before there is anything to restore.
  ASSERT_TRUE(terminal->WaitForText("Watching run 7")) << terminal->Screen();
  expectInterruptRestores(*terminal);
}

}  // namespace
}  // namespace zelk::e2e
