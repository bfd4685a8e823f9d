#include <termios.h>
#include <unistd.h>

#include "platform/no_echo.hpp"

namespace zelk::platform {
namespace {

// The settings to restore, where the termination handler can reach them.
termios savedSettings{};

bool restoreAndEnd(int) {
  tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  return false;
}

}  // namespace

NoEcho::NoEcho() {
  termios current{};
  if (isatty(STDIN_FILENO) != 1 || tcgetattr(STDIN_FILENO, &current) != 0) return;
  savedSettings = current;
  termination_ = std::make_unique<TerminationGuard>(restoreAndEnd);
  termios hidden = current;
  hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // TCSANOW, not TCSAFLUSH: input typed ahead of the prompt must not be thrown away.
  if (tcsetattr(STDIN_FILENO, TCSANOW, &hidden) != 0) {
    termination_.reset();
    return;
  }
  active_ = true;
}

NoEcho::~NoEcho() {
  if (!active_) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  termination_.reset();
}

}  // namespace zelk::platform
