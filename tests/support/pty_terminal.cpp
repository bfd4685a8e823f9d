/*
 * Runs a program on the far side of a pseudo-terminal and feeds what it writes into a terminal
 * emulator that the queries read. Start builds the terminal, the emulator and the child's
 * arguments before forking, and learns over a pipe whether exec worked. After that nothing runs in
 * the background: output moves only when a method calls pump, which appends it to the raw log and
 * hands it to the screen. Screen queries, waits and blocked sends therefore all pump. The recorded
 * exit status also marks the child as reaped, after which its pid must not be signalled.
 */
#include "support/pty_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace zelk::testing {
namespace {

// Reads errno, so it has to run before any other call that may change it.
std::string systemError(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// An entry without "=" counts as all name, because substr then runs to the end.
std::string_view envName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> childEnvironment(const PtyCommand& command) {
  std::vector<std::string> env;
  if (command.InheritEnv) {
    for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
  }
  std::vector<std::string> overrides = command.Env;
  const bool termGiven = std::any_of(overrides.begin(), overrides.end(),
                                     [](const std::string& e) { return envName(e) == "TERM"; });
  if (!termGiven) overrides.emplace_back("TERM=xterm-256color");
  for (const std::string& entry : overrides) {
    // Removing earlier entries of the same name also covers duplicates among the overrides: "A=1"
    // followed by "A=2" leaves only "A=2".
    std::erase_if(env, [&](const std::string& e) { return envName(e) == envName(entry); });
    env.push_back(entry);
  }
  return env;
}

// The result borrows the strings' buffers and ends with the null pointer execve expects; `strings`
// must stay alive and unchanged while it is used.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void execChild(int slave, int errorPipe, const char* workDir, char* const* argv,
                            char* const* envp) {
  // Only a session leader without a controlling terminal can acquire one, so setsid comes before
  // TIOCSCTTY.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  // The copies made by dup2 lack close-on-exec, so these three descriptors survive exec while the
  // original slave descriptor closes.
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  dup2(slave, STDERR_FILENO);
  // Blocked and ignored signals stay so across exec. Without this reset the program would inherit
  // the test process's settings, such as an ignored SIGPIPE.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGWINCH, SIGQUIT}) signal(sig, SIG_DFL);
  // A successful execve does not return, so the lines below run only when chdir or execve failed,
  // with errno telling why.
  if (workDir[0] == '\0' || chdir(workDir) == 0) execve(argv[0], argv, envp);
  const int error = errno;
  [[maybe_unused]] const auto ignored = write(errorPipe, &error, sizeof error);
  // Unlike exit, this skips the exit handlers and buffered output copied from the parent.
  _exit(127);
}

}  // namespace

PtyTerminal::PtyTerminal() = default;

std::unique_ptr<PtyTerminal> PtyTerminal::Start(const PtyCommand& command, std::string* error) {
  std::unique_ptr<PtyTerminal> terminal(new PtyTerminal());
  // The message is built before the return destroys `terminal`, so closing its descriptors cannot
  // disturb errno first.
  const auto fail = [&](std::string_view what) {
    if (error != nullptr) *error = systemError(what);
    return nullptr;
  };

  terminal->master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal->master_ < 0) return fail("opening a pseudo-terminal");
  char slaveName[128];
  if (grantpt(terminal->master_) != 0 || unlockpt(terminal->master_) != 0 ||
      ptsname_r(terminal->master_, slaveName, sizeof slaveName) != 0) {
    return fail("preparing the pseudo-terminal");
  }
  terminal->slave_ = open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal->slave_ < 0) return fail("opening the terminal side");
  const winsize size{static_cast<unsigned short>(command.Rows),
                     static_cast<unsigned short>(command.Cols), 0, 0};
  if (ioctl(terminal->master_, TIOCSWINSZ, &size) != 0) return fail("setting the window size");
  // Taken before fork, so the program cannot have altered the modes yet.
  if (tcgetattr(terminal->slave_, &terminal->initialModes_) != 0) return fail("reading modes");
  terminal->screen_ = std::make_unique<VirtualScreen>(command.Rows, command.Cols);
  terminal->backgroundAnswer_ = command.BackgroundAnswer;
  terminal->screen_->OnReply([master = terminal->master_](std::string_view reply) {
    [[maybe_unused]] const auto ignored = write(master, reply.data(), reply.size());
  });

  // Everything the child needs is prepared before fork: after it, only exec-safe calls.
  std::vector<std::string> args{command.Program};
  args.insert(args.end(), command.Args.begin(), command.Args.end());
  std::vector<std::string> env = childEnvironment(command);
  std::vector<char*> argv = pointers(args);
  std::vector<char*> envp = pointers(env);
  int errorPipe[2];
  // Close-on-exec makes the pipe a success signal: a working exec closes the child's write end and
  // the parent reads 0 bytes, while a failure delivers the errno value.
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return fail("creating a pipe");

  terminal->started_ = Clock::now();
  terminal->pid_ = fork();
  if (terminal->pid_ == 0) {
    execChild(terminal->slave_, errorPipe[1], command.WorkDir.c_str(), argv.data(), envp.data());
  }
  // The parent's own write end must go first, or the read below would never reach end of file
  // after a successful exec.
  close(errorPipe[1]);
  int execError = 0;
  const ssize_t got = terminal->pid_ < 0 ? 0 : read(errorPipe[0], &execError, sizeof execError);
  close(errorPipe[0]);
  if (terminal->pid_ < 0) return fail("starting " + command.Program);
  if (got == sizeof execError) {
    // The failed child is reaped here, and pid_ goes back to -1 so the destructor does not kill or
    // wait for it again.
    waitpid(terminal->pid_, nullptr, 0);
    terminal->pid_ = -1;
    errno = execError;
    return fail("running " + command.Program);
  }
  // pump reads until nothing is left and Send relies on EAGAIN; both would block on a blocking
  // descriptor.
  fcntl(terminal->master_, F_SETFL, fcntl(terminal->master_, F_GETFL) | O_NONBLOCK);
  return terminal;
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !exit_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // The emulator's reply callback holds the master descriptor's number, so the emulator goes
  // before that descriptor is closed.
  screen_.reset();
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

// `wait` bounds only the wait for the first output; once some arrives, reading goes on until the
// terminal is empty or a read fails.
void PtyTerminal::pump(std::chrono::milliseconds wait) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0) return;
  char buffer[8192];
  for (;;) {
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    output_.append(buffer, static_cast<std::size_t>(count));
    const std::string_view bytes(buffer, static_cast<std::size_t>(count));
    // The emulator does not know the question; the answer goes before its own replies.
    if (!backgroundAnswer_.empty() && bytes.find("\x1b]11;?") != std::string_view::npos) {
      static_cast<void>(write(master_, backgroundAnswer_.data(), backgroundAnswer_.size()));
    }
    screen_->Write(bytes);
  }
}

std::vector<std::string> PtyTerminal::Rows() {
  pump(std::chrono::milliseconds(0));
  return screen_->Rows();
}

std::string PtyTerminal::Screen() {
  // Each row ends in "\n", so text that wraps onto a second row matches only if the searched text
  // contains that line break.
  std::string joined;
  for (const std::string& row : Rows()) joined += row + "\n";
  return joined;
}

bool PtyTerminal::Shows(std::string_view text) { return Screen().find(text) != std::string::npos; }

// The condition is tested before the deadline, so it gets at least one check even with a zero
// timeout.
bool PtyTerminal::WaitUntil(const std::function<bool(PtyTerminal&)>& done,
                            std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    pump(std::chrono::milliseconds(0));
    if (done(*this)) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    // The cap rechecks the condition about every 20 ms even without output; with 7 ms left it
    // waits only 7.
    pump(std::min(left, std::chrono::milliseconds(20)));
  }
}

bool PtyTerminal::WaitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitUntil([text](PtyTerminal& t) { return t.Shows(text); }, timeout);
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      // The program is not reading; take its output meanwhile so neither side stalls.
      pump(std::chrono::milliseconds(10));
      continue;
    }
    // Any other error ends the send silently, dropping the remaining bytes.
    if (written < 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Output drawn for the old size is read first, and the emulator changes before the kernel notifies
// the program, so the redraw meets a screen of the new size.
void PtyTerminal::Resize(int rows, int cols) {
  pump(std::chrono::milliseconds(0));
  screen_->Resize(rows, cols);
  const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::Kill(int signal) {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer runs a program's signal handlers itself, and now and then drops a signal
  // that comes within the program's first moments: the handler never runs (its first statement
  // was traced), the process is still there, no signal is pending, and the same signal sent
  // again is answered. Sent to the counter program at once after its first frame, 11 of 180
  // signals went missing this way; sent after its first one-second tick, or 400 ms after that
  // frame, none of 180; and none of 360 in the uninstrumented build at once after the frame.
  // So the instrumented tests wait until the program has run for a second.
  std::this_thread::sleep_until(started_ + std::chrono::seconds(1));
#endif
  // Once reaped, the pid may belong to another process, hence the exit_ check.
  if (pid_ > 0 && !exit_) kill(pid_, signal);
}

// The status is kept because a child can be reaped only once; later calls return the stored one.
std::optional<ExitStatus> PtyTerminal::WaitExit(std::chrono::milliseconds timeout) {
  if (exit_) return exit_;
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // Paces the loop and keeps the terminal drained, since a program blocked on writing its output
    // could not exit.
    pump(std::chrono::milliseconds(10));
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // A program killed by SIGKILL gives Exited false, Code 0, Signaled true, Signal 9.
      exit_ = ExitStatus{.Exited = WIFEXITED(status) != 0,
                         .Code = WIFEXITED(status) ? WEXITSTATUS(status) : 0,
                         .Signaled = WIFSIGNALED(status) != 0,
                         .Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0};
      // Collects what the program wrote between the last pump and its exit.
      pump(std::chrono::milliseconds(0));
      return exit_;
    }
  }
  return std::nullopt;
}

bool PtyTerminal::AltScreen() {
  pump(std::chrono::milliseconds(0));
  return screen_->AltScreen();
}

bool PtyTerminal::CursorVisible() {
  pump(std::chrono::milliseconds(0));
  return screen_->CursorVisible();
}

bool PtyTerminal::Reversed(int row, int col) {
  pump(std::chrono::milliseconds(0));
  return screen_->Reversed(row, col);
}

termios PtyTerminal::Modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

// TCSANOW applies the modes at once, without waiting for pending output to drain.
void PtyTerminal::SetModes(const termios& modes) { tcsetattr(slave_, TCSANOW, &modes); }

// The reference is to the live log, which grows with each later pump; copy it to compare before
// and after.
const std::string& PtyTerminal::Output() {
  pump(std::chrono::milliseconds(0));
  return output_;
}

}  // namespace zelk::testing
