// The zelk-mock executable as the demo and end-to-end tests start it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; it is passed on so that the child inherits the
// test's environment.
extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using namespace std::chrono_literals;

// The first line a child writes, waiting at most `limit` for it.
std::string firstLine(int fd, std::chrono::milliseconds limit) {
  // Polls in slices of 50 ms so that the deadline is noticed even when the child stays silent.
  // Reading byte by byte leaves anything after the newline in the pipe. End of file, a read error
  // or the deadline returns what has arrived so far, possibly nothing.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char c = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

// Waits for the child to end; kills it when it takes longer than `limit`.
bool exitedWithin(pid_t child, std::chrono::milliseconds limit, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // With WNOHANG the call returns 0 while the child is still running, so only the child's own
    // pid means it has ended and been reaped.
    if (waitpid(child, &status, WNOHANG) == child) return true;
    std::this_thread::sleep_for(10ms);
  }
  kill(child, SIGKILL);
  // SIGKILL cannot be caught, so this blocking wait ends soon and leaves no zombie behind.
  waitpid(child, &status, 0);
  return false;
}

TEST(MockExecutable, PrintsItsURLServesTheDatasetAndStopsOnTerm) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // The pointers in argv point into these strings, so args must stay unchanged until the spawn,
  // and the list must end with a null pointer.
  std::vector<std::string> args{ZELK_MOCK_BINARY, "--port", "0", "--seed", "1", "--key", "zk_exe"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, ZELK_MOCK_BINARY, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Once the parent's copy of the write end is closed, a child that dies early shows up as end of
  // file rather than as a full wait for the limit.
  close(out[1]);

  const std::string url = firstLine(out[0], 10s);
  EXPECT_THAT(url, MatchesRegex("http://127\\.0\\.0\\.1:[0-9]+"));
  if (!url.empty()) {
    httplib::Client client(url);
    const httplib::Result res =
        client.Get("/v1/runs?periodDays=7", {{"Authorization", "Bearer zk_exe"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_THAT(res->body, HasSubstr(R"({"data":[{"id":)"));
  }

  kill(child, SIGTERM);
  int status = 0;
  ASSERT_TRUE(exitedWithin(child, 10s, status)) << "zelk-mock ignored SIGTERM";
  // A process ended by the signal itself would fail here: the child has to handle SIGTERM and
  // return 0 on its own.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(out[0]);
}

}  // namespace
