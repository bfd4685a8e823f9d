// How `zelk dashboard` leaves the terminal: after "q", after SIGTERM, and when it refuses to
// start (no key, a new window asked for, no terminal), in which case nothing is drawn.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "dashboard/keymap.hpp"
#include "dashboard_e2e.hpp"
#include "run_program.hpp"

namespace zelk::dashboard::e2e {
namespace {

using DashboardTerminalTest = DashboardE2ETest;

TEST_F(DashboardTerminalTest, QuitEndsWithStatusZeroOnTheRestoredScreen) {
  auto term = startDashboard();
  ASSERT_TRUE(term);
  term->Send("q");
  // An empty optional means no exit was seen, so it must be ruled out before the status is read.
  std::optional<ExitStatus> status = term->WaitExit();
  ASSERT_TRUE(status.has_value()) << term->Screen();
  EXPECT_TRUE(status->Exited);
  EXPECT_EQ(status->Code, 0);
  expectRestored(*term);
}

TEST_F(DashboardTerminalTest, SigtermRestoresTheTerminalAndFailsWithOneLine) {
  auto term = startDashboard();
  ASSERT_TRUE(term);
  // The program has to catch the signal itself. Left to the default action it would die by
  // SIGTERM, Exited would be false and nothing would put the terminal modes back.
  term->Kill(SIGTERM);
  std::optional<ExitStatus> status = term->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->Exited);
  EXPECT_EQ(status->Code, 1);
  expectRestored(*term);
  // The alternate screen is already gone at this point, so the message has to be on the normal
  // screen, where the user can still read it after the program ends.
  EXPECT_TRUE(term->Shows("running dashboard: terminated by SIGTERM")) << term->Screen();
}

TEST_F(DashboardTerminalTest, PositionAndPinWithoutNewWindowStartTheDashboardAsUsual) {
  std::string error;
  auto term = PtyTerminal::Start(command({"dashboard", "--position", "center", "--pin"}), &error);
  ASSERT_TRUE(term) << error;
  EXPECT_TRUE(term->WaitForText("Total: 3")) << term->Screen();
  // Unlike SIGTERM above, which ends in status 1, this way out counts as an ordinary quit and must
  // give 0.
  term->Send("\x03");  // ctrl+c quits like "q"
  std::optional<ExitStatus> status = term->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->Code, 0);
  expectRestored(*term);
}

TEST_F(DashboardTerminalTest, HelpListsTheKeys) {
  // RunProgram gives the child no terminal on standard input, so this also shows that help needs
  // none, although the dashboard itself refuses to start that way.
  zelk::testing::ProgramResult result =
      zelk::testing::RunProgram(ZELK_BINARY, {"dashboard", "--help"}, {}, "", 10s);
  EXPECT_EQ(result.ExitCode, 0);
  // The keys section is the keymap's own help, between the description and the usage.
  EXPECT_TRUE(result.Out.starts_with("Real-time pipeline monitoring dashboard.\n\n" + KeysHelp() +
                                     "\n\nUsage:\n"))
      << result.Out;
  // The texts include the padding between flag and description, so a change in the width of the
  // flag column fails here as well.
  for (const char* flag :
       {"--new-window       Open dashboard in a new terminal window",
        "--pin              Keep window on top (macOS only)",
        "--notify           Ring the bell and send a desktop notification when runs newly fail",
        "--status text      Filter by status (success,failure,running,cancelled)",
        "Window position: top-right, top-left, bottom-right, bottom-left, center"}) {
    EXPECT_NE(result.Out.find(flag), std::string::npos) << flag;
  }
}

// One way of being refused. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct RefusalCase {
  std::string name;
  std::vector<std::string> args;
  std::string config;  // empty: no configuration file at all
  std::string message;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class DashboardRefusalTest : public DashboardE2ETest,
                             public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DashboardRefusalTest, FailsOnTheNormalScreenWithoutDrawing) {
  const RefusalCase& c = GetParam();
  // SetUp has already written a configuration with a valid key. It must go before the case's own
  // is written, or the case without a file would still find one.
  std::filesystem::remove_all(home_.Path() / "config");
  if (!c.config.empty()) writeConfig(c.config);
  std::string error;
  auto term = PtyTerminal::Start(command(c.args), &error);
  ASSERT_TRUE(term) << error;
  std::optional<ExitStatus> status = term->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->Code, 1);
  EXPECT_TRUE(term->Shows(c.message)) << term->Screen();
  // AltScreen() would tell only how the terminal ended up. Searching the output for the sequence
  // that switches to the alternate screen also catches a program that entered it and left again.
  EXPECT_EQ(term->Output().find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
  EXPECT_TRUE(server_.Requests().empty());
}

// The second case has no configuration and therefore no key, yet expects the window message: the
// window check must come before the key check. That message is what a platform other than macOS
// gives.
INSTANTIATE_TEST_SUITE_P(
    Cases, DashboardRefusalTest,
    ::testing::Values(RefusalCase{"NoKey",
                                  {"dashboard"},
                                  "refresh_interval: 2\n",
                                  "no API key configured. Run 'zelk login' or set ZELK_API_KEY"},
                      RefusalCase{"NewWindowWithoutConfig",
                                  {"dashboard", "--new-window", "--position", "center", "--pin"},
                                  "",
                                  "window management requires macOS"}),
    [](const auto& tested) { return tested.param.name; });

TEST_F(DashboardTerminalTest, WithoutATerminalItFailsAndWritesNothing) {
  std::map<std::string, std::string> env;
  // RunProgram takes a map, while command() gives "NAME=value" strings. Each is split at its first
  // '=', so a value may contain more of them, and "NO_COLOR=" becomes an empty value. The
  // configuration and key stay valid, which leaves the lack of a terminal as the reason to fail.
  for (const std::string& entry : command({}).Env) {
    env[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
  }
  zelk::testing::ProgramResult result =
      zelk::testing::RunProgram(ZELK_BINARY, {"dashboard"}, env, "", 10s);
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(result.Err, "running dashboard: standard input is not a terminal\n");
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
}  // namespace zelk::dashboard::e2e
