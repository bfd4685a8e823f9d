// The loop on a real terminal: a small program in a pseudo-terminal, read by libvterm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/pty_terminal.hpp"
#include "term/program.hpp"

namespace zelk::term {
namespace {

using testing::PtyCommand;
using testing::PtyTerminal;

// Bits of c_lflag that expectRestored compares with the modes before the start: echo, line
// editing, signal keys and extended input processing. The other bits are left out of the
// comparison.
constexpr tcflag_t kLineModes = ECHO | ICANON | ISIG | IEXTEN;

class CounterAppTest : public ::testing::Test {
 protected:
  // Starts the counter program and waits for its first frame.
  void start(std::vector<std::string> args = {}) {
    std::string error;
    app_ = PtyTerminal::Start(
        PtyCommand{.Program = TERM_COUNTER_APP, .Args = std::move(args), .Rows = 24, .Cols = 80},
        &error);
    ASSERT_TRUE(app_) << error;
    // The tests read modes and screen as soon as start returns. Without this wait they could look
    // before the program has set raw mode or drawn anything.
    ASSERT_TRUE(app_->WaitForText("count: 0")) << app_->Screen();
  }

  // Compares with the modes the terminal began with instead of fixed values, so it holds whatever
  // those were. Call it after WaitExit, since the modes are only put back as the program ends.
  void expectRestored() {
    EXPECT_FALSE(app_->AltScreen());
    EXPECT_TRUE(app_->CursorVisible());
    const termios now = app_->Modes();
    EXPECT_EQ(now.c_lflag & kLineModes, app_->InitialModes().c_lflag & kLineModes);
    // OPOST governs output processing, such as turning a newline into carriage return plus
    // newline; ICRNL below turns a typed carriage return into a newline. A shell needs both back
    // as they were.
    EXPECT_EQ(now.c_oflag & OPOST, app_->InitialModes().c_oflag & OPOST);
    EXPECT_EQ(now.c_iflag & ICRNL, app_->InitialModes().c_iflag & ICRNL);
  }

  std::unique_ptr<PtyTerminal> app_;
};

TEST_F(CounterAppTest, RunsInRawModeOnTheAlternateScreen) {
  start();
  EXPECT_TRUE(app_->AltScreen());
  EXPECT_FALSE(app_->CursorVisible());
  EXPECT_EQ(app_->Modes().c_lflag & (ECHO | ICANON | ISIG), 0u);
  // The program prints columns before rows, while start and Resize name the rows first.
  EXPECT_TRUE(app_->Shows("size: 80x24")) << app_->Screen();
  // No key has been sent, so only the timer can move the count from 0 to 1.
  EXPECT_TRUE(app_->WaitForText("count: 1")) << "the one-second timer ticks";
}

TEST_F(CounterAppTest, KeysPastesAndResizesArrive) {
  start();
  struct Step {
    std::string Bytes;
    std::string Shown;
  };
  // The bytes between the paste markers, "pasted q", number 6 + 1 + 1 = 8; the markers are not
  // counted. The pasted q must not act as the quit key, or the later checks would find no running
  // program.
  const Step steps[] = {
      {"j", "key: j"},      {"\x1b[A", "key: up"}, {"\x03", "key: ctrl+c"},  // a key, not a signal
      {"\x1b", "key: esc"}, {"é", "key: é"},       {"\x1b[200~pasted q\x1b[201~", "paste: 8 bytes"},
  };
  for (const Step& step : steps) {
    app_->Send(step.Bytes);
    // Waiting after each step keeps the inputs apart: the lone escape must be shown as a key
    // before the next bytes go out, or it could be read as the start of a longer sequence. No two
    // steps expect the same text, so an old frame cannot satisfy a later wait.
    EXPECT_TRUE(app_->WaitForText(step.Shown)) << step.Shown << "\n" << app_->Screen();
  }
  EXPECT_TRUE(app_->Shows("key: é")) << "pasted text is no key";
  app_->Resize(30, 100);
  EXPECT_TRUE(app_->WaitForText("size: 100x30")) << app_->Screen();
}

TEST_F(CounterAppTest, QuitRestoresTheTerminal) {
  start();
  app_->Send("q");
  const auto status = app_->WaitExit();
  ASSERT_TRUE(status.has_value());
  // Exited tells a normal return from death by a signal; the code alone would not.
  EXPECT_TRUE(status->Exited);
  EXPECT_EQ(status->Code, 0);
  expectRestored();
  EXPECT_FALSE(app_->Shows("count:")) << "the normal screen comes back as it was";
}

TEST_F(CounterAppTest, QuitDoesNotWaitForARunningCommand) {
  start();
  app_->Send("s");  // a command that takes a minute
  // Makes sure the command is under way before q is sent; otherwise the test could pass without
  // anything to wait for.
  ASSERT_TRUE(app_->WaitForText("slow command running"));
  app_->Send("q");
  const auto status = app_->WaitExit();
  ASSERT_TRUE(status.has_value()) << "quitting waited for the command";
  EXPECT_EQ(status->Code, 0);
  expectRestored();
}

TEST_F(CounterAppTest, InlineScreenKeepsTheLastFrame) {
  start({"--inline"});
  EXPECT_FALSE(app_->AltScreen());
  app_->Send("k");
  // The frame must have been drawn before quitting, because it is the one looked for on the normal
  // screen at the end.
  ASSERT_TRUE(app_->WaitForText("key: k"));
  app_->Send("q");
  const auto status = app_->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->Code, 0);
  expectRestored();
  EXPECT_TRUE(app_->Shows("key: k"));
}

// Reuses the fixture's start and expectRestored, with the signal number as the parameter.
class CounterAppSignalTest : public CounterAppTest, public ::testing::WithParamInterface<int> {};

// The loop ends with an error naming the signal, and the terminal is put back before the
// program prints it.
TEST_P(CounterAppSignalTest, SignalEndsTheLoopWithAnErrorOnTheRestoredTerminal) {
  start();
  app_->Kill(GetParam());
  const auto status = app_->WaitExit();
  ASSERT_TRUE(status.has_value());
  // A caught signal ends the loop and the program returns 1 by itself. Had the signal killed it,
  // Exited would be false.
  EXPECT_TRUE(status->Exited);
  EXPECT_EQ(status->Code, 1);
  expectRestored();
  if (GetParam() != SIGHUP) {  // after a hang-up the terminal is gone: nothing is shown
    // sigabbrev_np leaves out the prefix, giving "INT" for SIGINT, so the expected text is
    // "terminated by SIGINT".
    EXPECT_TRUE(app_->Shows(std::string("terminated by SIG") + sigabbrev_np(GetParam())))
        << app_->Screen();
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, CounterAppSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& test) { return std::string(sigabbrev_np(test.param)); });

TEST(CounterAppWithoutTerminal, FailsWithOneLineAndDrawsNothing) {
  int out[2];
  int err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is the null device, which can be read but is no terminal; that alone must make
  // the program give up.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  char* argv[] = {const_cast<char*>(TERM_COUNTER_APP), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, TERM_COUNTER_APP, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to close its own write ends. While one stays open, reading the pipe never
  // reaches the end of the file.
  close(out[1]);
  close(err[1]);
  // The program ends at once, so reading to the end cannot hang.
  const auto readAll = [](int fd) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(fd);
    return text;
  };
  EXPECT_EQ(readAll(out[0]), "");
  EXPECT_EQ(readAll(err[0]), "term_counter_app: standard input is not a terminal\n");
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// A terminal on one side and a pipe on the other: nothing is written, no mode is changed.
TEST(RunWithoutTerminal, FailsBeforeTouchingAnything) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  const int pty = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(pty, 0);
  ASSERT_EQ(grantpt(pty), 0);
  ASSERT_EQ(unlockpt(pty), 0);
  const int terminal = open(ptsname(pty), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  termios before{};
  tcgetattr(terminal, &before);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // With this flag, reading an empty pipe fails with -1 instead of blocking. The write end stays
  // open until the last line, as otherwise the read would return 0 for end of file.
  fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);

  struct Case {
    int Input;
    int Output;
    std::string Error;
  };
  // Each case has one end that is a terminal and one that is not, so both descriptors must be
  // checked, and the error must name the right one.
  const Case cases[] = {{pipeEnds[0], terminal, "standard input is not a terminal"},
                        {terminal, pipeEnds[1], "standard output is not a terminal"}};
  for (const Case& c : cases) {
    bool called = false;
    const auto ran = term::Run({.Init =
                                    [&called] {
                                      called = true;
                                      return Cmd{};
                                    },
                                .Update = [](const Msg&) { return Cmd{}; },
                                .View = [] { return std::string("screen"); }},
                               {.InputFd = c.Input, .OutputFd = c.Output, .AltScreen = true});
    ASSERT_FALSE(ran.has_value());
    EXPECT_EQ(ran.error().Text(), c.Error);
    EXPECT_FALSE(called);
  }
  char byte;
  EXPECT_EQ(read(pipeEnds[0], &byte, 1), -1) << "something was written to the pipe";
  termios after{};
  tcgetattr(terminal, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  fcntl(pty, F_SETFL, O_NONBLOCK);
  // Whatever is written to the terminal side can be read from this side, so a failed read means
  // that no escape sequence was sent.
  EXPECT_EQ(read(pty, &byte, 1), -1) << "something was written to the terminal";
  for (const int fd : {pty, terminal, pipeEnds[0], pipeEnds[1]}) close(fd);
}

}  // namespace
}  // namespace zelk::term
