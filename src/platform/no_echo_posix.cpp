#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>

#include "platform/no_echo.hpp"

namespace zelk::platform {
namespace {

// State for the signal handler, which can only reach globals.
int echoFd = -1;
termios savedSettings{};
constexpr std::array kRestoringSignals{SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kRestoringSignals.size()> previousActions{};

void restorePreviousHandlers() {
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    sigaction(kRestoringSignals[i], &previousActions[i], nullptr);
  }
}

// Puts the terminal back, then lets the signal do what it would have done.
void restoreAndReraise(int signal) {
  tcsetattr(echoFd, TCSANOW, &savedSettings);
  restorePreviousHandlers();
  raise(signal);
}

}  // namespace

NoEcho::NoEcho(int fd) {
  termios current{};
  if (isatty(fd) != 1 || tcgetattr(fd, &current) != 0) return;
  echoFd = fd;
  savedSettings = current;
  struct sigaction action {};
  action.sa_handler = restoreAndReraise;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    sigaction(kRestoringSignals[i], &action, &previousActions[i]);
  }
  termios hidden = current;
  hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // TCSANOW, not TCSAFLUSH: input typed ahead of the prompt must not be thrown away.
  if (tcsetattr(fd, TCSANOW, &hidden) != 0) {
    restorePreviousHandlers();
    return;
  }
  active_ = true;
}

NoEcho::~NoEcho() {
  if (!active_) return;
  tcsetattr(echoFd, TCSANOW, &savedSettings);
  restorePreviousHandlers();
}

}  // namespace zelk::platform
