// The dashboard for daily use, as a user at a terminal meets it: the help, the live filter,
// paging a long list, scrolling a tall screen, the selection without colour, and alerts for
// new failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dashboard_e2e.hpp"
#include "wire/records_json.hpp"

namespace zelk::dashboard::e2e {
namespace {

using DailyUseTest = DashboardE2ETest;

constexpr const char* kEsc = "\x1b";
// Page down starts with the same byte as a lone Esc, so the dashboard has to tell the key from the
// sequence.
constexpr const char* kPageDown = "\x1b[6~";

// Whether the header box is on the top rows and the status bar on the last.
bool frameInView(PtyTerminal& term) {
  // Both checks use one snapshot of the rows, which must not be empty because front and back are
  // read without a test.
  const std::vector<std::string> rows = term.Rows();
  return rows.front().starts_with("╔") && rows.back().ends_with("q:quit  ?:help");
}

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class HelpTest : public DashboardE2ETest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HelpTest, QuestionMarkShowsTheHelpAndTheKeyClosesIt) {
  // Tall enough for the whole help, both its sections, without scrolling.
  auto term = startDashboard(30);
  ASSERT_TRUE(term);
  term->Send("?");
  ASSERT_TRUE(term->WaitForText("Keys: Runs table")) << term->Screen();
  EXPECT_TRUE(term->Shows("navigate runs")) << term->Screen();
  EXPECT_TRUE(term->Shows("Everywhere")) << term->Screen();
  EXPECT_FALSE(term->Shows("acme/web")) << "the help is drawn in place of the table";
  term->Send(GetParam());
  ASSERT_TRUE(term->WaitForText("acme/web")) << term->Screen();
  EXPECT_FALSE(term->Shows("Keys: Runs table")) << term->Screen();
}

INSTANTIATE_TEST_SUITE_P(ClosingKeys, HelpTest, ::testing::Values("?", kEsc),
                         [](const auto& param) {
                           // The parameter is a char pointer, so it is made a string to compare
                           // characters, not addresses. The names are spelled out because neither
                           // key is valid in a test name.
                           return std::string(param.param) == "?" ? "QuestionMark" : "Esc";
                         });

TEST_F(DailyUseTest, SlashFiltersAsTheUserTypesAndEscClears) {
  auto term = startDashboard();
  ASSERT_TRUE(term);
  term->Send("/");
  term->Send("API");
  // Of acme/web, acme/api and acme/docs only the second contains the typed text, and the upper
  // case shows that case is ignored.
  ASSERT_TRUE(term->WaitForText("filter: API (1 of 3 runs)")) << term->Screen();
  EXPECT_TRUE(term->Shows("/API")) << "the prompt at the bottom";
  EXPECT_TRUE(term->Shows("acme/api")) << term->Screen();
  EXPECT_FALSE(term->Shows("acme/web")) << term->Screen();
  term->Send("\r");
  // The prompt takes the status bar's place while typing, so the return of q:quit shows that Enter
  // was handled.
  ASSERT_TRUE(term->WaitUntil([](PtyTerminal& t) { return t.Shows("q:quit"); }))
      << "enter keeps the filter and brings back the status bar\n"
      << term->Screen();
  EXPECT_TRUE(term->Shows("filter: API (1 of 3 runs)")) << term->Screen();
  term->Send(kEsc);
  ASSERT_TRUE(term->WaitForText("acme/web")) << term->Screen();
  EXPECT_FALSE(term->Shows("filter:")) << term->Screen();
}

// A start-up filter that no run can meet says why the table is empty, in the header, until
// esc clears it; one that runs do meet says nothing.
TEST_F(DailyUseTest, AStartUpFilterNoRunCanMeetIsNamedInTheHeader) {
  struct Case {
    std::vector<std::string> args;
    std::string warning;
  };
  for (const Case& c : {
           Case{{"dashboard", "--status", "failed"},
                "warning: no run has status \"failed\"; statuses are queued, pending, running, "
                "success, failure, cancelled"},
           Case{{"dashboard", "--providers", "GitHub"},
                "warning: no run has provider \"GitHub\"; providers are github, gitlab, "
                "bitbucket, jenkins"},
           Case{{"dashboard", "--status", "queued"}, ""},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::string error;
    // Started directly because the arguments differ per case. The status warning is 103 characters
    // long, so it needs a window wider than the usual 100 columns to stay on one row.
    auto term = PtyTerminal::Start(command(c.args, 24, 160), &error);
    ASSERT_TRUE(term) << error;
    ASSERT_TRUE(term->WaitUntil([](PtyTerminal& t) {
      return t.Shows("Total: 0") && !t.Shows("(refreshing...)");
    })) << term->Screen();
    // None of the three runs is queued, so that case also gives an empty table. It gets no warning
    // because queued is a known status, while failed and GitHub are not known values.
    if (c.warning.empty()) {
      EXPECT_FALSE(term->Shows("warning:")) << term->Screen();
    } else {
      EXPECT_TRUE(term->Shows(c.warning)) << term->Screen();
      term->Send(kEsc);
      ASSERT_TRUE(term->WaitForText("acme/web")) << term->Screen();
      EXPECT_FALSE(term->Shows("warning:")) << term->Screen();
    }
    term->Send("q");
    EXPECT_TRUE(term->WaitExit().has_value());
  }
}

TEST_F(DailyUseTest, EndReachesTheLastRunAndCountsTheRunsAbove) {
  std::vector<domain::PipelineRun> runs;
  for (int i = 1; i <= 60; ++i) {
    runs.push_back(RunBuilder(std::to_string(i))
                       .Status("success")
                       .UpdatedAgo(5min, Now())
                       .Repository("acme/repo-" + std::to_string(i)));
  }
  // Set before the dashboard starts, so that its first fetch already gets the 60 runs.
  server_.SetFixture("/v1/runs", 200, testing::runsBody(runs));
  auto term = startDashboard(24, 100);
  ASSERT_TRUE(term);
  // With 46 runs below, the first page shows 60 - 46 = 14.
  ASSERT_TRUE(term->WaitForText("... and 46 more runs")) << term->Screen();
  term->Send("G");
  ASSERT_TRUE(term->WaitForText("acme/repo-60 ")) << term->Screen();
  // With 47 runs above, 13 are left on screen, runs 48 to 60: one fewer than on the first page.
  EXPECT_TRUE(term->Shows("... 47 more runs above")) << term->Screen();
  EXPECT_FALSE(term->Shows("... and ")) << "nothing below the last run";
  term->Send("g");
  // This line was absent at the end of the list, so seeing it proves the jump to the top happened
  // before the next key is sent.
  ASSERT_TRUE(term->WaitForText("... and 46 more runs")) << term->Screen();
  term->Send(kPageDown);
  ASSERT_TRUE(term->WaitForText("acme/repo-15 ")) << term->Screen();
  // Two runs above means the first row is now run 3, so the view moved only far enough to bring
  // run 15 in.
  EXPECT_TRUE(term->Shows("... 2 more runs above")) << term->Screen();
}

TEST_F(DailyUseTest, PerformanceScreenScrollsAtASmallHeight) {
  auto term = startDashboard(16, 110);
  ASSERT_TRUE(term);
  term->Send("3");
  ASSERT_TRUE(term->WaitForText("Pipeline Performance")) << term->Screen();
  ASSERT_TRUE(term->WaitForText("Median")) << term->Screen();
  // The hint ends the report. If it showed already, there would be nothing to scroll and the test
  // would prove nothing.
  EXPECT_FALSE(term->Shows("[esc] back")) << "the report is taller than the window";
  EXPECT_TRUE(frameInView(*term)) << term->Screen();
  // The result of the wait is ignored on purpose: it only gives each page up to 200 ms to be
  // drawn. The limit of 30 pages stops the loop if scrolling never gets there, and the assertion
  // after it then fails.
  for (int page = 0; page < 30 && !term->Shows("[esc] back"); ++page) {
    term->Send(kPageDown);
    term->WaitForText("[esc] back", 200ms);
  }
  ASSERT_TRUE(term->Shows("[esc] back")) << term->Screen();
  // The title has scrolled away while the header box and status bar stay in place, so only the
  // report moves.
  EXPECT_FALSE(term->Shows("Pipeline Performance")) << term->Screen();
  EXPECT_TRUE(frameInView(*term)) << term->Screen();
}

TEST_F(DailyUseTest, SelectedRowIsReverseVideoWithNoColor) {
  PtyCommand cmd = command({"dashboard"});
  // command() already lists NO_COLOR as empty, so this later entry has to take precedence over it.
  cmd.Env.push_back("NO_COLOR=1");
  std::string error;
  auto term = PtyTerminal::Start(cmd, &error);
  ASSERT_TRUE(term) << error;
  ASSERT_TRUE(term->WaitForText("acme/docs")) << term->Screen();
  term->Send("j");
  // The table's rows start on row 7, under the header box, summary and column titles.
  ASSERT_TRUE(term->WaitUntil([](PtyTerminal& t) { return t.Reversed(8, 5); })) << term->Screen();
  EXPECT_NE(term->Rows()[8].find("acme/api"), std::string::npos) << term->Screen();
  // Rows count from 0: row 6 holds the column titles, 7 is acme/web and 9 is acme/docs. Only row
  // 8, reached with one j, may be reversed.
  for (int row : {6, 7, 9}) EXPECT_FALSE(term->Reversed(row, 5)) << row;
  // This sequence begins a 256-colour foreground. The search covers the output, not just the cells
  // now on screen.
  EXPECT_EQ(term->Output().find("\x1b[38;5;"), std::string::npos) << "no colour at all";
}

// A `notify-send` of our own, first on PATH, that logs its arguments and whether it can see
// the API key.
std::filesystem::path fakeNotifier(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "notify-send";
  // The form ${ZELK_API_KEY-none} prints none only when the variable is unset; an empty one would
  // print nothing after key=. The temporary stream closes at the end of the statement, so the
  // script is complete before it can run.
  std::ofstream(script) << "#!/bin/sh\necho \"$* key=${ZELK_API_KEY-none}\" >> \""
                        << (dir / "log").string() << "\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return dir / "log";
}

std::string readFile(const std::filesystem::path& path) {
  // A missing file reads as an empty string, which lets a caller poll for the log before the
  // script has created it.
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(DailyUseTest, NotifyRingsAndSendsANotificationWhenARunNewlyFails) {
  const std::filesystem::path bin = home_.Path() / "bin";
  const std::filesystem::path log = fakeNotifier(bin);
  PtyCommand cmd = command({"dashboard", "--notify"});
  const char* path = std::getenv("PATH");
  // Our directory comes first so that its notify-send is found before a real one; the rest of PATH
  // stays usable, with a fallback when it is unset.
  cmd.Env.push_back("PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
  // The dashboard itself gets the key here, so key=none in the log shows that the variable was
  // kept from the child process.
  cmd.Env.push_back(std::string("ZELK_API_KEY=") + kSecretKey);
  std::string error;
  auto term = PtyTerminal::Start(cmd, &error);
  ASSERT_TRUE(term) << error;
  // The first answer must be on screen before the fixture changes. Otherwise acme/docs would be
  // failed from the start and not newly failed.
  ASSERT_TRUE(term->WaitForText("acme/docs")) << term->Screen();
  std::vector<domain::PipelineRun> runs = threeRuns();
  runs[2].Status = "failure";  // acme/docs was running
  server_.SetFixture("/v1/runs", 200, testing::runsBody(runs));
  // The refresh comes every 2 seconds, so 6 seconds leave room for more than one. The count is 1
  // because acme/api had already failed at the start.
  ASSERT_TRUE(term->WaitForText("1 new failure(s)", 6s)) << term->Screen();
  // A bell comes first, then the notification as escape sequences 777 and 9, each ended by its own
  // bell character.
  EXPECT_NE(term->Output().find("\a\x1b]777;notify;zelk;acme/docs: build\a"
                                "\x1b]9;zelk: acme/docs: build\a"),
            std::string::npos);
  ASSERT_TRUE(term->WaitUntil([&](PtyTerminal&) { return !readFile(log).empty(); }))
      << "notify-send was not started";
  // The leading -- ends the options, so a text that starts with a dash isn't read as one. The
  // exact match also shows that a single notification was logged.
  EXPECT_EQ(readFile(log), "-- zelk acme/docs: build key=none\n");
  term->Send("j");
  ASSERT_TRUE(term->WaitUntil([](PtyTerminal& t) { return !t.Shows("new failure(s)"); }))
      << "a key press clears the count\n"
      << term->Screen();
  EXPECT_EQ(term->Output().find(kSecretKey), std::string::npos);
}

TEST_F(DailyUseTest, WithoutNotifyANewFailureStaysSilent) {
  auto term = startDashboard();
  ASSERT_TRUE(term);
  std::vector<domain::PipelineRun> runs = threeRuns();
  runs[2].Status = "failure";
  server_.SetFixture("/v1/runs", 200, testing::runsBody(runs));
  // One run had failed already and acme/docs makes two. Waiting for this count proves the new
  // failure was seen, so the silence checked next means something.
  ASSERT_TRUE(term->WaitForText("Failed: 2", 6s)) << term->Screen();
  EXPECT_FALSE(term->Shows("new failure")) << term->Screen();
  EXPECT_EQ(term->Output().find('\a'), std::string::npos);
}

TEST_F(DailyUseTest, BranchAndCommitFlagsSelectTheRunsOfOneChange) {
  std::vector<domain::PipelineRun> runs = threeRuns();
  // Each rejected run misses just one of the two filters, so both must apply. The flag gives the
  // first seven characters in upper case, which must still match the lower-case commit.
  runs[0].CommitSha = "9f2c1e7d4b8a";  // acme/web: kept
  runs[1].CommitSha = "9f2c1e7d4b8a";  // acme/api: another branch
  runs[1].Branch = "release";
  runs[2].CommitSha = "1234567890ab";  // acme/docs: another commit
  server_.SetFixture("/v1/runs", 200,
                     R"({"data":)" + wire::ToJson(runs, wire::JsonLayout::Compact) + "}");
  std::string error;
  auto term =
      PtyTerminal::Start(command({"dashboard", "--branch", "main", "--commit", "9F2C1E7"}), &error);
  ASSERT_TRUE(term) << error;
  ASSERT_TRUE(term->WaitForText("acme/web")) << term->Screen();
  EXPECT_TRUE(term->Shows("Filters: branch:main, commit:9F2C1E7")) << term->Screen();
  EXPECT_FALSE(term->Shows("acme/api")) << term->Screen();
  EXPECT_FALSE(term->Shows("acme/docs")) << term->Screen();
  term->Send("q");
  const auto exit = term->WaitExit();
  ASSERT_TRUE(exit && exit->Exited) << term->Screen();
  EXPECT_EQ(exit->Code, 0);
}

TEST_F(DailyUseTest, ACommitThatIsNoShaIsRefusedBeforeTheScreenSwitches) {
  std::string error;
  auto term = PtyTerminal::Start(command({"dashboard", "--commit", "HEAD"}), &error);
  ASSERT_TRUE(term) << error;
  const auto exit = term->WaitExit();
  // A wait that ran out and an end other than a normal exit both fail here, before the code is
  // read.
  ASSERT_TRUE(exit && exit->Exited) << term->Screen();
  EXPECT_EQ(exit->Code, 1);
  EXPECT_FALSE(term->AltScreen());
  EXPECT_TRUE(term->Shows(
      "invalid value \"HEAD\" for --commit: expected at least 7 hexadecimal characters"))
      << term->Screen();
  // HEAD is too short and H is no hexadecimal digit. The refusal must come before any fetch, so
  // the service sees no request.
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
}  // namespace zelk::dashboard::e2e
