#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "platform/stream_io.hpp"
#include "term/terminal_session.hpp"
#include "term/terminal_write.hpp"

namespace zelk::term {
namespace {

// One undo step in a form a signal handler may carry out: write bytes, or restore the modes.
struct EmergencyStep {
  std::string_view Bytes;  // always a literal, so it stays valid
  bool RestoresModes = false;
};

// The signal-safe copy of the undo steps taken so far. Written by the loop's thread before
// each change; read only by the handlers, which call nothing but write() and tcsetattr().
struct Emergency {
  int OutputFd = -1;
  int ModesFd = -1;
  termios SavedModes{};
  std::array<EmergencyStep, 8> Steps{};
  std::atomic<int> Count{0};
  // Raised after a resize, and to ask the loop to end after a terminating signal.
  std::atomic<const platform::Waker*> LoopWake{nullptr};
  // The terminating signal received, 0 while none.
  std::atomic<int> KilledBy{0};
};

Emergency emergency;
// One terminal, one session: the handlers serve a single set of undo steps.
std::atomic<bool> sessionOpen{false};

void restoreFromSignalHandler() {
  for (int index = emergency.Count.load() - 1; index >= 0; --index) {
    const EmergencyStep& step = emergency.Steps[static_cast<std::size_t>(index)];
    if (step.RestoresModes) {
      tcsetattr(emergency.ModesFd, TCSANOW, &emergency.SavedModes);
    } else {
      [[maybe_unused]] const auto ignored =
          write(emergency.OutputFd, step.Bytes.data(), step.Bytes.size());
    }
  }
  emergency.Count = 0;
}

// Wakes the loop; false when there is no loop to wake yet.
bool wakeLoop() {
  const platform::Waker* wake = emergency.LoopWake.load();
  if (wake == nullptr) return false;
  wake->Raise();
  return true;
}

// The first signal asks the loop to end: it then restores the terminal on its own thread,
// where no frame can be drawn after the restore, and the program reports the signal as an
// error. A second signal, or one that comes before the loop runs, restores the terminal here
// and lets the signal end the process as it would have without us.
bool onTermination(int signal) {
  if (emergency.KilledBy.exchange(signal) == 0 && wakeLoop()) return true;
  restoreFromSignalHandler();
  return false;
}

void onResize(int) {
  const int savedErrno = errno;
  wakeLoop();
  errno = savedErrno;
}

std::string systemError(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

Result<std::unique_ptr<TerminalSession>> TerminalSession::Open(const Options& options) {
  const bool onTerminal = !options.FixedSize;
  if (onTerminal) {
    if (!isatty(options.InputFd)) return Fail("standard input is not a terminal");
    if (!isatty(options.OutputFd)) return Fail("standard output is not a terminal");
    if (sessionOpen.exchange(true)) return Fail("the terminal is already in use by another loop");
  }
  // From here on, returning early destroys the session, which undoes the steps taken so far.
  std::unique_ptr<TerminalSession> session(new TerminalSession(options));
  if (onTerminal) {
    session->undo_.emplace_back([] { sessionOpen = false; });
    emergency.OutputFd = options.OutputFd;
    emergency.KilledBy = 0;
    session->termination_ = std::make_unique<platform::TerminationGuard>(onTermination);
    session->undo_.emplace_back([session = session.get()] { session->termination_.reset(); });
    if (auto raw = session->enterRawMode(); !raw) return Fail(raw.error());
  }
  if (options.AltScreen) {
    if (auto step = session->writeStep("\x1b[?1049h", "\x1b[?1049l"); !step) {
      return Fail(step.error());
    }
  }
  for (const auto& [enter, leave] : {std::pair{"\x1b[?25l", "\x1b[?25h"},         // hidden cursor
                                     std::pair{"\x1b[?7l", "\x1b[?7h"},           // no line wrap
                                     std::pair{"\x1b[?2004h", "\x1b[?2004l"}}) {  // paste
    if (auto step = session->writeStep(enter, leave); !step) return Fail(step.error());
  }
  if (onTerminal) {
    if (auto watching = session->watchResizes(); !watching) return Fail(watching.error());
  }
  return session;
}

TerminalSession::~TerminalSession() {
  for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) (*undo)();
}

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

  emergency.ModesFd = fd;
  emergency.SavedModes = saved;
  const int step = emergency.Count.load();
  emergency.Steps[static_cast<std::size_t>(step)] = EmergencyStep{.RestoresModes = true};
  emergency.Count = step + 1;
  undo_.emplace_back([fd, saved, step] {
    tcsetattr(fd, TCSANOW, &saved);
    emergency.Count = step;
  });
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return Fail(systemError("setting terminal modes"));
  return {};
}

Result<> TerminalSession::writeStep(std::string_view enter, std::string_view leave) {
  const int fd = options_.OutputFd;
  if (options_.FixedSize) {
    undo_.emplace_back(
        [fd, leave] { [[maybe_unused]] const auto ignored = WriteToTerminal(fd, leave); });
  } else {
    // Registered before the change is made, so there is no moment in which a signal could
    // find the change made but not yet known to the handler.
    const int step = emergency.Count.load();
    emergency.Steps[static_cast<std::size_t>(step)] = EmergencyStep{.Bytes = leave};
    emergency.Count = step + 1;
    undo_.emplace_back([fd, leave, step] {
      [[maybe_unused]] const auto ignored = WriteToTerminal(fd, leave);
      emergency.Count = step;
    });
  }
  return WriteToTerminal(fd, enter);
}

Result<> TerminalSession::watchResizes() {
  auto wake = platform::Waker::New();
  if (!wake) return Fail(wake.error());
  resizes_ = *std::move(wake);
  emergency.LoopWake = resizes_.get();
  struct sigaction previous {};
  struct sigaction action {};
  action.sa_handler = onResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &previous);
  undo_.emplace_back([this, previous] {
    sigaction(SIGWINCH, &previous, nullptr);
    emergency.LoopWake = nullptr;
    resizes_.reset();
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

Result<std::optional<std::string>> TerminalSession::ReadInput() {
  char buffer[4096];
  const auto count = platform::ReadAvailable(options_.InputFd, buffer);
  if (!count) return Fail(count.error());
  if (!*count) return std::optional<std::string>();
  if (**count == 0) return Fail("input closed");
  return std::optional<std::string>(std::in_place, buffer, **count);
}

int TerminalSession::KilledBy() const { return options_.FixedSize ? 0 : emergency.KilledBy.load(); }

std::optional<platform::Waitable> TerminalSession::ResizeWake() const {
  if (!resizes_) return std::nullopt;
  return resizes_->Handle();
}

void TerminalSession::DrainResizes() const {
  if (resizes_) resizes_->Clear();
}

}  // namespace zelk::term
