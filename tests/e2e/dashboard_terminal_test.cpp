// How `zelk dashboard` leaves the terminal: after "q", after SIGTERM, and when it refuses to
// start (no key, a new window asked for, no terminal), in which case nothing is drawn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dashboard_e2e.hpp"

extern char** environ;

namespace zelk::dashboard::e2e {
namespace {

using DashboardTerminalTest = DashboardE2ETest;

TEST_F(DashboardTerminalTest, QuitEndsWithStatusZeroOnTheRestoredScreen) {
  auto term = startDashboard();
  ASSERT_TRUE(term);
  term->Send("q");
  std::optional<ExitStatus> status = term->WaitExit();
  ASSERT_TRUE(status.has_value()) << term->Screen();
  EXPECT_TRUE(status->Exited);
  EXPECT_EQ(status->Code, 0);
  expectRestored(*term);
}

TEST_F(DashboardTerminalTest, SigtermRestoresTheTerminal) {
  auto term = startDashboard();
  ASSERT_TRUE(term);
  term->Kill(SIGTERM);
  std::optional<ExitStatus> status = term->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->Signaled);
  EXPECT_EQ(status->Signal, SIGTERM);
  expectRestored(*term);
}

struct RefusalCase {
  std::string name;
  std::vector<std::string> args;
  std::string config;  // empty: no configuration file at all
  std::string message;
};

class DashboardRefusalTest : public DashboardE2ETest,
                             public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DashboardRefusalTest, FailsOnTheNormalScreenWithoutDrawing) {
  const RefusalCase& c = GetParam();
  std::filesystem::remove_all(home_.Path() / "config");
  if (!c.config.empty()) writeConfig(c.config);
  std::string error;
  auto term = PtyTerminal::Start(command(c.args), &error);
  ASSERT_TRUE(term) << error;
  std::optional<ExitStatus> status = term->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->Code, 1);
  EXPECT_TRUE(term->Shows(c.message)) << term->Screen();
  EXPECT_EQ(term->Output().find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
  EXPECT_TRUE(server_.Requests().empty());
}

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

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(DashboardTerminalTest, WithoutATerminalItFailsAndWritesNothing) {
  const auto outPath = home_.Path() / "out";
  const auto errPath = home_.Path() / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> env = command({}).Env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);  // later entries lose
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = ZELK_BINARY;
  std::string sub = "dashboard";
  char* argv[] = {program.data(), sub.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "zelk dashboard did not end without a terminal";
    }
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readAll(outPath), "");
  EXPECT_EQ(readAll(errPath), "running dashboard: standard input is not a terminal\n");
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
}  // namespace zelk::dashboard::e2e
