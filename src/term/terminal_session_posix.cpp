#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "term/terminal_session.hpp"
#include "term/terminal_write.hpp"

namespace zelk::term {
namespace {

// The modes to put back, where the urgent undo (a signal handler) finds them, and the raw
// modes to enter again after the process continues.
struct SavedModes {
  int Fd = -1;
  termios Modes{};
  termios Raw{};
};

SavedModes savedModes;

void restoreModesUrgently() noexcept {
  const int savedErrno = errno;
  tcsetattr(savedModes.Fd, TCSANOW, &savedModes.Modes);
  errno = savedErrno;
}

// Raised by SIGWINCH.
std::atomic<const platform::Waker*> resizeWake{nullptr};

void onResize(int) {
  const int savedErrno = errno;
  if (const platform::Waker* wake = resizeWake.load()) wake->Raise();
  errno = savedErrno;
}

// Set when the process continues after a stop, until the loop takes it.
std::atomic<bool> resumed{false};

void wakeResumed() {
  resumed = true;
  if (const platform::Waker* wake = resizeWake.load()) wake->Raise();
}

// SIGTSTP (kill -TSTP, or a job-control shell): the terminal goes back to the shell as it was,
// then the process stops as it would have without a handler. When it continues, the loop
// makes its changes again. The kernel drops the stop for a process group without a shell to
// resume it, and then the loop comes back at once.
void onStop(int) {
  const int savedErrno = errno;
  TerminalUndo::SuspendUrgently();
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &byDefault, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t previous;
  sigprocmask(SIG_UNBLOCK, &stop, &previous);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  wakeResumed();
  errno = savedErrno;
}

// SIGCONT after a stop the program could not see (SIGSTOP), or after its own.
void onContinue(int) {
  const int savedErrno = errno;
  wakeResumed();
  errno = savedErrno;
}

std::string systemError(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

Result<> TerminalSession::enterRawMode() {
  const int fd = options_.InputFd;
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return Fail(systemError("reading terminal modes"));
  termios raw = saved;
  // No echo, no line editing, no signal keys (ctrl+c arrives as a key), no output
  // processing (the loop writes "\r\n" itself), 8-bit bytes, and a read returns each byte.
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  savedModes = SavedModes{.Fd = fd, .Modes = saved, .Raw = raw};
  undo_.Push([fd, saved] { tcsetattr(fd, TCSANOW, &saved); },
             UrgentUndo{.Restore = restoreModesUrgently});
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return Fail(systemError("setting terminal modes"));
  return {};
}

Result<> TerminalSession::watchPlatformResizes() {
  resizeWake = resizes_.get();
  struct sigaction previous {};
  struct sigaction action {};
  action.sa_handler = onResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &previous);
  undo_.Push([previous] {
    sigaction(SIGWINCH, &previous, nullptr);
    resizeWake = nullptr;
  });
  return {};
}

Result<> TerminalSession::watchSuspension() {
  using Handler = void (*)(int);
  constexpr std::pair<int, Handler> handlers[] = {{SIGTSTP, onStop}, {SIGCONT, onContinue}};
  for (const auto& [signal, handler] : handlers) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    // A stop the user chose to ignore stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    undo_.Push([signal, previous] { sigaction(signal, &previous, nullptr); });
    sigaction(signal, &action, nullptr);
  }
  resumed = false;
  return {};
}

bool TerminalSession::TakeResumed() const { return resumed.exchange(false); }

Result<> TerminalSession::Reenter() {
  if (tcsetattr(savedModes.Fd, TCSANOW, &savedModes.Raw) != 0) {
    return Fail(systemError("setting terminal modes"));
  }
  for (const std::string_view enter : entered_) {
    if (auto written = WriteToTerminal(options_.OutputFd, enter); !written) return written;
  }
  return {};
}

Result<WindowSizeMsg> TerminalSession::Size() const {
  if (options_.FixedSize) return *options_.FixedSize;
  winsize size{};
  if (ioctl(options_.OutputFd, TIOCGWINSZ, &size) != 0 &&
      ioctl(options_.InputFd, TIOCGWINSZ, &size) != 0) {
    return Fail(systemError("reading the window size"));
  }
  return WindowSizeMsg{size.ws_col, size.ws_row};
}

Result<std::optional<std::string>> TerminalSession::readTerminalInput() { return readBytes(); }

}  // namespace zelk::term
