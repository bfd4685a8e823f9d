#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "term/terminal_session.hpp"

namespace zelk::term {
namespace {

// The modes to put back, where the urgent undo (a signal handler) finds them.
struct SavedModes {
  int Fd = -1;
  termios Modes{};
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

  savedModes = SavedModes{.Fd = fd, .Modes = saved};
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
