/*
 * Answers from the descriptor itself, through isatty and the TIOCGWINSZ request.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/terminal.hpp"

namespace zelk::platform {

bool IsTerminal(int fd) { return isatty(fd) == 1; }

std::optional<TerminalSize> TerminalSizeOf(int fd) {
  winsize size{};
  // A terminal can succeed here yet report zeros, its size never set.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{.Columns = size.ws_col, .Rows = size.ws_row};
}

}  // namespace zelk::platform
