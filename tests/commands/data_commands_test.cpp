// What the data commands ask the service for.
#include <gtest/gtest.h>

#include <fstream>

#include "commands/cli_names.hpp"
#include "commands/runs.hpp"
#include "in_process.hpp"
#include "mock/mock_server.hpp"
#include "support/styled_text.hpp"

namespace zelk::commands {

namespace {

using zelk::testing::kColor;
using zelk::testing::StripEscapes;

// Runs commands in process against a mock service. The config file supplies its address and the
// environment supplies the key, so the tests pass no flags for either.
class DataCommandsTest : public InProcessTest {
 protected:
  void SetUp() override {
    InProcessTest::SetUp();
    ASSERT_TRUE(server_.Start());
    // An ofstream creates the file but not its directory. The temporary stream below closes at the
    // end of its statement, so the config is on disk before a command reads it.
    std::filesystem::create_directories(configFile().parent_path());
    std::ofstream(configFile()) << "api_url: " << server_.BaseURL() << "\n";
    env_.Set("ZELK_API_KEY", std::string(mock::DefaultKey));
  }

  // The one request the command made, as path and query.
  std::string onlyTarget() const {
    const auto requests = server_.Requests();
    // Returning the count as text lets a failed comparison show "0 requests" or "2 requests", and
    // keeps front() away from an empty list.
    if (requests.size() != 1) return std::to_string(requests.size()) + " requests";
    return requests.front().Target;
  }

  mock::Server server_;
};

// Whether to colour belongs to the output: one process writes the same report to an output
// that takes colour and to one that does not, and only the first gets escape sequences.
TEST_F(DataCommandsTest, ColourBelongsToTheOutputWrittenTo) {
  for (const Args& args : {Args{"repos"}, Args{"connections"}, Args{"dora"}}) {
    const Outcome coloured = run(args, "", kColor);
    const Outcome plain = run(args);
    ASSERT_TRUE(coloured.Ok && plain.Ok) << coloured.Error << plain.Error;
    EXPECT_NE(coloured.Out.find("\x1b["), std::string::npos) << args.front();
    EXPECT_EQ(plain.Out.find('\x1b'), std::string::npos) << args.front();
    // Colour may add escape sequences and nothing else: with them stripped, text and spacing must
    // match the plain report.
    EXPECT_EQ(StripEscapes(coloured.Out), plain.Out) << args.front();
  }
}

// A --commit shorter than 7 hexadecimal characters would pick the runs of unrelated commits,
// and one that is no SHA none at all: refused before any request, as --watch's flags are.
TEST_F(DataCommandsTest, ACommitThatIsNoShaIsRefusedBeforeAnyRequest) {
  for (const std::string command : {"runs", "dashboard"}) {
    for (const std::string commit : {"9f2c1e", "HEAD~1", "9f2c1e7z", ""}) {
      const Outcome outcome = run({command, "--commit", commit});
      EXPECT_FALSE(outcome.Ok) << command << " " << commit;
      EXPECT_EQ(outcome.Error, "invalid value \"" + commit +
                                   "\" for --commit: expected at least 7 hexadecimal "
                                   "characters");
      EXPECT_EQ(outcome.Out, "");
    }
  }
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_TRUE(run({"runs", "--commit", "9F2C1E7"}).Ok);
}

TEST_F(DataCommandsTest, FlagsBecomeTheQueryAndNothingElse) {
  struct Case {
    Args args;
    std::string target;
  };
  // For runs, --status and --repo stay out of the query because that filter works on the client,
  // while performance sends --repo as repositorySearch. A period of zero or below is dropped, but
  // dora and performance send 30 when none is given. Parameters come in alphabetical order, and
  // the comma in a value is encoded as %2C.
  for (const Case& c : {
           Case{{"runs"}, "/v1/runs"},
           Case{{"runs", "--period", "7", "--status", "failure", "--repo", "api"},
                "/v1/runs?periodDays=7"},
           Case{{"runs", "--period", "-3"}, "/v1/runs"},
           Case{{"run", "42"}, "/v1/runs/42"},
           Case{{"connections"}, "/v1/connections"},
           Case{{"repos"}, "/v1/repos"},
           Case{{"dora"}, "/v1/metrics/dora?periodDays=30"},
           Case{{"costs", "--period", "0"}, "/v1/metrics/costs"},
           Case{{"performance", "--orgs", "acme", "--repo", "web"},
                "/v1/metrics/performance?organisations=acme&periodDays=30&repositorySearch=web"},
           Case{{"dora", "--providers", "github,gitlab", "--period=7"},
                "/v1/metrics/dora?periodDays=7&providers=github%2Cgitlab"},
       }) {
    // The server lives through the whole loop, so without this onlyTarget() would count the
    // requests of earlier cases.
    server_.ClearRequests();
    // A fixture keeps "run 42" answerable whatever the generated data holds.
    server_.SetFixture("/v1/runs/42", 200, R"({"data":{"id":"42","status":"success"}})");
    Outcome outcome = run(c.args);
    EXPECT_TRUE(outcome.Ok) << ::testing::PrintToString(c.args) << ": " << outcome.Error;
    EXPECT_EQ(onlyTarget(), c.target) << ::testing::PrintToString(c.args);
    // at(0) throws if no request came, which GoogleTest reports as a failure; the check above
    // doesn't stop the test.
    EXPECT_EQ(server_.Requests().at(0).Header("Authorization"),
              "Bearer " + std::string(mock::DefaultKey));
  }
}

TEST_F(DataCommandsTest, ServiceErrorsComeBackUnchangedWithNothingPrinted) {
  server_.SetFixture("/v1/runs/nope", 404,
                     R"({"error":{"code":"not_found","message":"run nope not found"}})");
  Outcome missing = run({"run", "nope"});
  EXPECT_EQ(missing.Error, "not found: run nope not found");
  EXPECT_EQ(missing.Out, "");

  // Replaces the key from SetUp while the config still points to the mock, so the request reaches
  // the service and is rejected there.
  env_.Set("ZELK_API_KEY", "zk_not_accepted");
  Outcome rejected = run({"dora"});
  EXPECT_TRUE(rejected.Error.starts_with("authentication error: ")) << rejected.Error;
  EXPECT_EQ(rejected.Out, "");
}

// A line feed in a name would forge a row of its own: the reports show it in caret notation,
// while --json hands the service's text on as sent, escaped.
TEST_F(DataCommandsTest, ServiceTextsStayOnTheirLineAndReachJsonAsSent) {
  server_.SetFixture(
      "/v1/runs", 200,
      R"({"data":[{"id":"7","provider":"github","status":"success","repository":)"
      R"("acme/web\n \u2717 GH acme/FORGED-ROW","pipeline":"ci\tmain\u2028x","branch":"b\u001b[2J"}]})");
  for (const Args& args : {Args{"runs"}, Args{"runs", "--wide"}}) {
    const Outcome table = run(args);
    ASSERT_TRUE(table.Ok) << table.Error;
    EXPECT_NE(table.Out.find("acme/web^J"), std::string::npos) << table.Out;
    EXPECT_EQ(table.Out.find("\n \u2717 GH"), std::string::npos) << table.Out;
    EXPECT_EQ(table.Out.find('\t'), std::string::npos) << table.Out;
    EXPECT_EQ(table.Out.find('\x1b'), std::string::npos) << table.Out;
  }
  const Outcome json = run({"runs", "--json"});
  ASSERT_TRUE(json.Ok) << json.Error;
  EXPECT_NE(json.Out.find("\"repository\":\"acme/web\\n \u2717 GH acme/FORGED-ROW\""),
            std::string::npos)
      << json.Out;
  EXPECT_NE(json.Out.find("\"pipeline\":\"ci\\tmain\u2028x\""), std::string::npos) << json.Out;
  EXPECT_NE(json.Out.find(R"("branch":"b\u001b[2J")"), std::string::npos) << json.Out;
}

TEST_F(DataCommandsTest, StoredKeyIsUsedWhenTheEnvironmentHasNone) {
  env_.Unset("ZELK_API_KEY");
  // Opening the file this way truncates it, so the address has to be written again beside the key.
  std::ofstream(configFile()) << "api_url: " << server_.BaseURL()
                              << "\napi_key: " << mock::DefaultKey << "\n";
  Outcome outcome = run({"repos"});
  EXPECT_TRUE(outcome.Ok) << outcome.Error;
  // The bracket is never closed, so the file can't be parsed and the command must report that.
  std::ofstream(configFile()) << "api_url: [\n";
  EXPECT_TRUE(run({"repos"}).Error.starts_with("parsing config: "));
}

}  // namespace
}  // namespace zelk::commands
