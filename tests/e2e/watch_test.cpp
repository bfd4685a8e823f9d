// The real `zelk watch` after a push, against a local service whose run list changes from one
// poll to the next: runs that appear late, move on, fail or never come; faults between polls;
// the commit taken from a real git work tree; the live table in a pseudo-terminal.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>
#include <thread>

#include "core/text.hpp"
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

constexpr const char* kSha = "9f2c1e7d4b8a6c3e5f7a9b1c2d3e4f5a6b7c8d9e";

// A run of the commit (or of `sha`) with no times, so that what is printed does not depend on
// the day the test runs.
domain::PipelineRun runOf(std::string_view id, std::string_view provider,
                          std::string_view repository, std::string_view status,
                          std::string_view sha = kSha) {
  domain::PipelineRun run = RunBuilder(id)
                                .Provider(provider)
                                .Repository(repository)
                                .Pipeline("CI")
                                .CommitSha(sha)
                                .Status(status)
                                .UpdatedAt("")
                                .DurationMs(0);
  // A failed run gets jobs because the live table shows the name of the failed job: the terminal
  // test waits for "test" to know the new frame is drawn.
  if (status == "failure") {
    run.Jobs = {{.Name = "build", .Status = "success"}, {.Name = "test", .Status = "failure"}};
  }
  return run;
}

// Id, provider and repository are fixed and the status varies, so two answers that hold web(...)
// describe one run moving on. The ids 201 and 202 come back in the expected messages.
domain::PipelineRun web(std::string_view status) {
  return runOf("201", "github", "acme/web", status);
}
domain::PipelineRun api(std::string_view status) {
  return runOf("202", "gitlab", "acme/api", status);
}
// A run of another commit, which no watch of kSha may pick up.
domain::PipelineRun otherCommit() {
  // Shares provider and repository with web(), so a watch that matched on those instead of the
  // commit would pick it up.
  return runOf("299", "github", "acme/web", "running", "1234567890abcdef");
}

std::string body(const std::vector<domain::PipelineRun>& runs) {
  return R"({"data":)" + wire::ToJson(runs, wire::JsonLayout::Compact) + "}";
}

// The lines of `text` with the time of day that starts a change line left out.
std::vector<std::string> linesWithoutTimes(const std::string& text) {
  // Anchored to the start of the line: "12:34:56 github acme/web CI - -> running" loses its first
  // nine characters, and a line that starts with other text passes unchanged.
  static const std::regex time(R"(^\d\d:\d\d:\d\d )");
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(std::regex_replace(line, time, ""));
  return out;
}

// In a script of answers, a poll that the service answers with status 500.
const std::string kServerError = "500";

class WatchTest : public ServiceFixture {
 protected:
  // The answers of the polls in order, kServerError for a failed one; the last answer stays
  // for every later poll.
  void script(const std::vector<std::string>& answers) {
    // Stops before the last answer: of three answers, two are queued for one request each and the
    // third becomes the fixture below. The list must not be empty, since back() needs an element.
    for (std::size_t i = 0; i + 1 < answers.size(); ++i) {
      server_.PushFault(
          "/v1/runs", answers[i] == kServerError
                          ? mock::Fault{.Status = 500,
                                        .Body = R"({"error":{"code":"x","message":"maintenance"}})"}
                          : mock::Fault{.Status = 200, .Body = answers[i]});
    }
    server_.SetFixture("/v1/runs", 200, answers.back());
  }

  // Compares the whole target, query included, so a request for another path or period is not
  // counted. A poll answered with an error counts like a good one, and so does the client's own
  // retry.
  std::size_t polls() const {
    std::size_t count = 0;
    for (const mock::Request& request : server_.Requests()) {
      count += request.Target == "/v1/runs?periodDays=7";
    }
    return count;
  }
};

// Filled by position in the table below, so the order of the fields matters: a new one in the
// middle shifts the values after it.
struct PollCase {
  std::string name;
  std::vector<std::string> answers;
  std::vector<std::string> args;  // after "watch"
  int exitCode;
  std::vector<std::string> out;  // times of day left out
  std::string err;
  // Exact, failed polls included: too few means the watch stopped early, too many that it went on
  // after the outcome was settled.
  std::size_t polls;
};

// GoogleTest finds this function through the type's namespace and prints the case's name; without
// it, messages would show the bytes of the struct.
void PrintTo(const PollCase& c, std::ostream* out) { *out << c.name; }

class WatchPolls : public WatchTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(WatchPolls, FollowsEveryRunOfTheCommitToOneExitStatus) {
  const PollCase& c = GetParam();
  script(c.answers);
  std::vector<std::string> args{"watch", "--interval", "1"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const ProgramResult result = zelk(args);
  EXPECT_EQ(result.ExitCode, c.exitCode) << result.Err;
  EXPECT_EQ(linesWithoutTimes(result.Out), c.out) << result.Out;
  EXPECT_EQ(result.Err, c.err);
  EXPECT_EQ(polls(), c.polls);
}

// Exit status 0 means that the watched runs succeeded, 1 that one failed or was cancelled, 124
// that the time ran out. With --interval 1 and --timeout 2.5 the polls fall at about 0, 1 and 2 s,
// hence three. A finished first answer does not end the watch: in
// ARunThatAppearsAfterTheOthersEndedIsWaitedFor web has succeeded at the first poll, api turns up
// at the second, and the third ends it. Change lines follow the order of the runs in the answer,
// so api succeeds before web in AllSucceedWithAShortUpperCaseSha.
INSTANTIATE_TEST_SUITE_P(
    Pipe, WatchPolls,
    ::testing::Values(
        PollCase{"RunsOnTwoProvidersAppearAtTheThirdPoll",
                 {body({otherCommit()}), body({otherCommit()}),
                  body({otherCommit(), web("running"), api("running")}),
                  body({web("success"), otherCommit(), api("running")}),
                  body({web("success"), api("failure")})},
                 {"--commit", kSha},
                 1,
                 {"waiting for runs of 9f2c1e7...", "github acme/web CI - -> running",
                  "gitlab acme/api CI - -> running", "github acme/web CI running -> success",
                  "gitlab acme/api CI running -> failure", "2 runs: 1 success, 1 failure"},
                 "run 202 ended with status failure\n",
                 5},
        PollCase{"AllSucceedWithAShortUpperCaseSha",
                 {body({web("running"), api("pending")}), body({api("success"), web("success")})},
                 {"--commit", "9F2C1E7"},
                 0,
                 {"github acme/web CI - -> running", "gitlab acme/api CI - -> pending",
                  "gitlab acme/api CI pending -> success", "github acme/web CI running -> success",
                  "2 runs: 2 success"},
                 "",
                 2},
        PollCase{"FailFastEndsAtTheFirstFailureWhileAnotherRuns",
                 {body({web("running"), api("running")}), body({web("failure"), api("running")})},
                 {"--commit", "9f2c1e7d", "--fail-fast"},
                 1,
                 {"github acme/web CI - -> running", "gitlab acme/api CI - -> running",
                  "github acme/web CI running -> failure", "2 runs: 1 failure, 1 running"},
                 "run 201 ended with status failure\n",
                 2},
        PollCase{"TimesOutWhenNoRunEverAppears",
                 {body({otherCommit()})},
                 {"--commit", kSha, "--timeout", "2.5"},
                 124,
                 {"waiting for runs of 9f2c1e7...", "0 runs"},
                 "timed out after 2.5 s waiting for 0 run(s)\n",
                 3},
        PollCase{"AServerErrorBetweenPollsIsShownAndWatchingGoesOn",
                 {body({web("running")}), kServerError, body({web("success")})},
                 {"--commit", kSha},
                 0,
                 {"github acme/web CI - -> running", "github acme/web CI running -> success",
                  "1 run: 1 success"},
                 "warning: fetching runs failed: server error (500): maintenance; trying again "
                 "in 1s\n",
                 3},
        PollCase{"ARunThatAppearsAfterTheOthersEndedIsWaitedFor",
                 {body({web("success")}), body({web("success"), api("running")}),
                  body({web("success"), api("cancelled")})},
                 {"--commit", kSha},
                 1,
                 {"github acme/web CI - -> success", "gitlab acme/api CI - -> running",
                  "gitlab acme/api CI running -> cancelled", "2 runs: 1 success, 1 cancelled"},
                 "run 202 ended with status cancelled\n",
                 3},
        PollCase{"BranchAndProviderNarrowTheWatch",
                 {body({web("running"), api("running")}), body({web("success"), api("failure")})},
                 {"--commit", kSha, "--branch", "main", "--providers", "github"},
                 0,
                 {"github acme/web CI - -> running", "github acme/web CI running -> success",
                  "1 run: 1 success"},
                 "",
                 2}),
    [](const ::testing::TestParamInfo<PollCase>& param) { return param.param.name; });

TEST_F(WatchTest, JsonPrintsTheWatchedRunsAndKeepsProgressOnStderr) {
  // api first appears in the second answer, already finished; the third repeats that answer, so a
  // further poll finds the same two runs.
  script({body({web("running"), otherCommit()}), body({web("success"), api("success")}),
          body({web("success"), api("success")})});
  const ProgramResult result = zelk({"watch", "--interval", "1", "--commit", kSha, "--json"});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  simdjson::dom::parser parser;
  simdjson::dom::array runs;
  // Parses the whole of stdout as one array, so a progress line that strayed there would fail the
  // test. The array refers to the parser's memory, so the parser must outlive it.
  ASSERT_EQ(parser.parse(result.Out).get_array().get(runs), simdjson::SUCCESS) << result.Out;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs.at(0)["id"].get_string().value(), "201");
  EXPECT_EQ(runs.at(1)["status"].get_string().value(), "success");
  EXPECT_NE(result.Err.find("github acme/web CI running -> success"), std::string::npos)
      << result.Err;
}

TEST_F(WatchTest, ARateLimitIsWaitedOutAndAnUndecodableAnswerSkipped) {
  const std::string limited = R"({"error":{"code":"x","message":"slow down"}})";
  // The answers are used up one per request, so their order is the story: a good one, a 429 that
  // the client retries by itself, a 429 that reaches the watch, a body that cannot be decoded, and
  // then the fixture with the finished run.
  server_.PushFault("/v1/runs", {.Status = 200, .Body = body({web("running")})});
  // The client's own retry after a second meets a second rate limit that asks for two.
  server_.PushFault("/v1/runs",
                    {.Status = 429, .Headers = {{"retry-after", "1"}}, .Body = limited});
  server_.PushFault("/v1/runs",
                    {.Status = 429, .Headers = {{"retry-after", "2"}}, .Body = limited});
  server_.PushFault("/v1/runs", {.InvalidBody = true});
  server_.SetFixture("/v1/runs", 200, body({web("success")}));
  const auto started = std::chrono::steady_clock::now();
  const ProgramResult result = zelk({"watch", "--interval", "1", "--commit", kSha});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  const std::vector<std::string> warnings = linesWithoutTimes(result.Err);
  // Two warnings for three bad answers: the first 429 is dealt with inside the client and leaves
  // no line.
  ASSERT_EQ(warnings.size(), 2u) << result.Err;
  EXPECT_EQ(warnings[0],
            "warning: fetching runs failed: rate limited: slow down (retry after 2s); trying again "
            "in 2s");
  EXPECT_TRUE(warnings[1].starts_with("warning: fetching runs failed: decoding response: "))
      << warnings[1];
  EXPECT_TRUE(warnings[1].ends_with("; trying again in 1s")) << warnings[1];
  EXPECT_EQ(linesWithoutTimes(result.Out).back(), "1 run: 1 success");
  // 1 s of the client's retry, the 2 s asked for, 1 s after the undecodable answer.
  EXPECT_GE(took, std::chrono::seconds(4));
  // The client's retry is a request too: one good answer, two rate limits, one undecodable body
  // and the final answer make five.
  EXPECT_EQ(polls(), 5u);
}

// A pause longer than the clock can count (1e10 s are more nanoseconds than it holds) waits
// for the time-out, not for nothing: one poll.
TEST_F(WatchTest, AnIntervalBeyondTheClocksRangeIsOnePollUntilTheTimeOut) {
  // 1e10 s is 1e19 ns, above the 9.2e18 or so that a signed 64-bit count holds. The run stays
  // running, so the time-out ends the watch.
  script({body({web("running")})});
  const ProgramResult result =
      zelk({"watch", "--interval", "1e10", "--timeout", "1", "--commit", kSha});
  EXPECT_EQ(result.ExitCode, 124) << result.Err;
  // A pause that wrapped round to zero or a negative length would show here as further polls
  // within the one second.
  EXPECT_EQ(polls(), 1u);
}

// The runs filters' warning, once, when a provider is no known word and no run has it.
TEST_F(WatchTest, AProviderNoRunHasIsNamedOnce) {
  script({body({web("running")})});
  // The run's provider is "github" in lower case, so "GitHub" matches nothing and the watch waits
  // for 0 runs. The time-out of 1.5 s leaves room for a second poll at about 1 s, which must not
  // repeat the warning.
  const ProgramResult unknown = zelk(
      {"watch", "--interval", "1", "--timeout", "1.5", "--commit", kSha, "--providers", "GitHub"});
  EXPECT_EQ(unknown.ExitCode, 124);
  EXPECT_EQ(unknown.Err,
            "warning: no run has provider \"GitHub\"; providers are github, gitlab, bitbucket, "
            "jenkins\n"
            "timed out after 1.5 s waiting for 0 run(s)\n");
}

TEST_F(WatchTest, ARefusedKeyEndsTheWatch) {
  // The first poll succeeds, so the refusal comes in the middle of a watch. Unlike a 500 or a 429,
  // a 401 is final: stderr holds the error alone, with no line about trying again.
  server_.PushFault("/v1/runs", {.Status = 200, .Body = body({web("running")})});
  server_.SetFixture("/v1/runs", 401, R"({"error":{"code":"x","message":"key revoked"}})");
  const ProgramResult result = zelk({"watch", "--interval", "1", "--commit", kSha});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Err, "authentication error: key revoked\n");
}

TEST_F(WatchTest, BadFlagsAreRefusedBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // "9f2c1e" has six characters where seven are needed, "main-branch" is long enough but not
  // hexadecimal, 0.5 lies below the smallest interval, and 0 is not a positive time-out.
  for (const Case& c : {
           Case{{"--commit", "9f2c1e"},
                "invalid value \"9f2c1e\" for --commit: expected at least 7 hexadecimal "
                "characters\n"},
           Case{{"--commit", "main-branch"},
                "invalid value \"main-branch\" for --commit: expected at least 7 "
                "hexadecimal characters\n"},
           Case{{"--commit", kSha, "--interval", "0.5"},
                "invalid value \"0.5\" for --interval: expected a number of seconds of at "
                "least 1\n"},
           Case{{"--commit", kSha, "--timeout", "0"},
                "invalid value \"0\" for --timeout: expected a positive number of "
                "seconds\n"},
       }) {
    std::vector<std::string> args{"watch"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult result = zelk(args);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, c.err);
  }
  // Checked after the loop, so a request made by one of the cases above would show here.
  EXPECT_TRUE(server_.Requests().empty());
}

// git as the user has it, in a folder of the test's own, with no configuration of theirs.
std::string git(const std::filesystem::path& dir, const std::string& args) {
  // Making dir the HOME keeps git from finding a .gitconfig in the user's home, and
  // GIT_CONFIG_NOSYSTEM leaves out the system-wide file. A commit then needs the name and address
  // given by -c. The shell splits args into words, as it is not quoted.
  const std::string command = "cd '" + dir.string() + "' && HOME='" + dir.string() +
                              "' GIT_CONFIG_NOSYSTEM=1 git -c user.name=t -c user.email=t@t " +
                              args + " 2>/dev/null";
  std::string out;
  // The exit status is not looked at and stderr is dropped, so a failed git shows as empty output,
  // which the caller's length check on head catches.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return std::string(TrimAsciiSpace(out));
}

TEST_F(WatchTest, WithoutCommitItWatchesTheHeadOfTheWorkTreeItRunsIn) {
  // A test run from inside git (a hook, `git rebase -x`) inherits the variables that point git
  // at that repository; left set, the `git init` below would reinitialise it instead.
  testing::ScopedEnv env;
  // Has to come before the first git() call: popen hands on this process's environment, and git()
  // replaces HOME but leaves these variables as they are.
  for (const char* name :
       {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_COMMON_DIR", "GIT_OBJECT_DIRECTORY"}) {
    env.Unset(name);
  }
  testing::TempDir repo;
  git(repo.Path(), "init -q");
  git(repo.Path(), "commit -q --allow-empty -m first");
  const std::string head = git(repo.Path(), "rev-parse HEAD");
  ASSERT_EQ(head.size(), 40u) << head;
  // A single answer is just the fixture, so it also serves the watch on the detached head further
  // down.
  script({body({runOf("301", "github", "acme/web", "success", head), otherCommit()})});
  // Starting in a subfolder means that the work tree has to be found by going up from there.
  std::filesystem::create_directories(repo.Path() / "src");
  const ProgramResult inside = zelk({"watch", "--interval", "1"}, (repo.Path() / "src").string());
  EXPECT_EQ(inside.ExitCode, 0) << inside.Err;
  EXPECT_EQ(linesWithoutTimes(inside.Out),
            (std::vector<std::string>{"github acme/web CI - -> success", "1 run: 1 success"}));

  // A detached head is a commit checked out all the same.
  git(repo.Path(), "checkout -q --detach");
  EXPECT_EQ(zelk({"watch", "--interval", "1"}, repo.Path().string()).ExitCode, 0);

  // This folder must not lie inside a git work tree itself, since the search goes up through the
  // parents, as src showed.
  testing::TempDir outside;
  const ProgramResult notATree = zelk({"watch"}, outside.Path().string());
  EXPECT_EQ(notATree.ExitCode, 1);
  EXPECT_EQ(notATree.Out, "");
  EXPECT_EQ(notATree.Err, "not in a git work tree; pass --commit SHA\n");
}

TEST_F(WatchTest, NotifyTellsTheDesktopHowTheWatchEnded) {
  const std::filesystem::path bin = home_.Path() / "bin";
  std::filesystem::create_directories(bin);
  // A substitute notify-send that appends its arguments to a log. ${ZELK_API_KEY-none} gives
  // "none" when the variable is unset, so the log also tells whether the key was handed on. The
  // temporary stream closes at the end of the statement, so the script is complete before it is
  // run.
  std::ofstream(bin / "notify-send") << "#!/bin/sh\necho \"$* key=${ZELK_API_KEY-none}\" >> \""
                                     << (bin / "log").string() << "\"\n";
  std::filesystem::permissions(bin / "notify-send", std::filesystem::perms::owner_all);
  script({body({web("failure")})});
  // Calls RunProgram directly because zelk() passes neither PATH nor the key. bin comes first in
  // PATH, so its script is found before the system's notify-send.
  const ProgramResult result =
      testing::RunProgram(ZELK_BINARY, {"watch", "--interval", "1", "--commit", kSha, "--notify"},
                          {{"HOME", home_.Path().string()},
                           {"XDG_CONFIG_HOME", (home_.Path() / "xdg").string()},
                           {"ZELK_API_KEY", std::string(mock::DefaultKey)},
                           {"PATH", bin.string() + ":/usr/bin:/bin"}});
  EXPECT_EQ(result.ExitCode, 1) << result.Err;
  EXPECT_EQ(result.Out.find('\a'), std::string::npos) << "no bell in a pipe";
  std::string log;
  // The script may still be writing when zelk has exited, so the log is read again after each 10
  // ms, up to 200 times or about 2 s.
  for (int i = 0; i < 200 && log.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(bin / "log");
    log.assign(std::istreambuf_iterator<char>(in), {});
  }
  // $* joins the arguments with spaces, "--" being the first. "key=none" shows that the key in
  // zelk's own environment did not reach the notifier.
  EXPECT_EQ(log, "-- zelk 9f2c1e7: 1 run: 1 failure key=none\n");
}

using CommitWatchOnATerminal = WatchTest;

TEST_F(CommitWatchOnATerminal, RedrawsTheTableInPlaceAndCtrlCRestoresTheTerminal) {
  // Sets the fixture directly instead of a script, so the answer changes when the test says so and
  // not after a number of polls.
  server_.SetFixture("/v1/runs", 200, body({web("running"), api("running")}));
  auto terminal = startInTerminal({"watch", "--interval", "1", "--commit", kSha});
  ASSERT_NE(terminal, nullptr);
  ASSERT_TRUE(terminal->WaitForText("Watching the runs of 9f2c1e7 every 1s; press ctrl+c to stop"))
      << terminal->Screen();
  EXPECT_FALSE(terminal->CursorVisible());
  // Changed after the first frame has been seen; done earlier, that frame could already show the
  // failure and nothing would be redrawn.
  server_.SetFixture("/v1/runs", 200, body({web("failure"), api("running")}));
  ASSERT_TRUE(terminal->WaitForText("test")) << "the failed job's name\n" << terminal->Screen();
  const std::vector<std::string> rows = terminal->Rows();
  // One table on the screen: the new frame took the place of the old one.
  EXPECT_EQ(
      std::ranges::count_if(
          rows, [](const std::string& row) { return row.find("acme/web") != std::string::npos; }),
      1)
      << terminal->Screen();
  EXPECT_EQ(
      std::ranges::count_if(
          rows, [](const std::string& row) { return row.find("Repository") != std::string::npos; }),
      1)
      << terminal->Screen();
  // api is still running, so the watch would not end by itself here.
  expectInterruptRestores(*terminal);
}

// A frame wider or taller than the window could not be gone back over: it is fitted to both,
// and each poll still replaces the one before.
TEST_F(CommitWatchOnATerminal, FitsTheTableToASmallWindow) {
  // Twelve runs for a window of 10 rows and 60 columns: five are drawn and the closing line counts
  // the other 12 - 5 = 7. The repository names alone take 31 or 32 columns.
  std::vector<domain::PipelineRun> runs;
  for (int i = 0; i < 12; ++i) {
    runs.push_back(runOf(std::to_string(300 + i), "github",
                         "acme/service-with-a-long-name-" + std::to_string(i), "running"));
  }
  server_.SetFixture("/v1/runs", 200, body(runs));
  auto terminal = startInTerminal({"watch", "--interval", "1", "--commit", kSha}, 10, 60);
  ASSERT_NE(terminal, nullptr);
  ASSERT_TRUE(terminal->WaitForText("... and 7 more runs")) << terminal->Screen();
  runs[0].Status = "failure";
  server_.SetFixture("/v1/runs", 200, body(runs));
  ASSERT_TRUE(terminal->WaitForText(" ✗ ")) << terminal->Screen();
  const std::vector<std::string> rows = terminal->Rows();
  // "St" begins the heading row; a second one would mean that the earlier frame was not fully gone
  // back over.
  EXPECT_EQ(
      std::ranges::count_if(rows, [](const std::string& row) { return row.starts_with("St  "); }),
      1)
      << terminal->Screen();
  EXPECT_TRUE(terminal->Shows("press ctrl+c")) << terminal->Screen();
  expectInterruptRestores(*terminal);
}

TEST_F(CommitWatchOnATerminal, LeavesTheFinalTableAndTheSummary) {
  script({body({web("running")}), body({web("success")})});
  auto terminal = startInTerminal({"watch", "--interval", "1", "--commit", kSha});
  ASSERT_NE(terminal, nullptr);
  const auto exit = terminal->WaitExit(std::chrono::seconds(10));
  ASSERT_TRUE(exit && exit->Exited) << terminal->Screen();
  EXPECT_EQ(exit->Code, 0);
  // The table and the summary stay on the screen, while the line about ctrl+c goes, as nothing is
  // left to stop.
  EXPECT_TRUE(terminal->Shows("1 run: 1 success")) << terminal->Screen();
  EXPECT_TRUE(terminal->Shows("acme/web")) << terminal->Screen();
  EXPECT_FALSE(terminal->Shows("press ctrl+c")) << terminal->Screen();
  EXPECT_TRUE(terminal->CursorVisible());
}

}  // namespace
}  // namespace zelk::e2e
