#include <io.h>
#include <windows.h>

#include "platform/terminal.hpp"

namespace zelk::platform {

// A console, not merely a character device: the null device is one too, and _isatty says yes
// to it.
bool IsTerminal(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The visible window, not the screen buffer, which may be thousands of rows tall.
std::optional<TerminalSize> TerminalSizeOf(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (handle == INVALID_HANDLE_VALUE || GetConsoleScreenBufferInfo(handle, &info) == 0) {
    return std::nullopt;
  }
  return TerminalSize{.Columns = info.srWindow.Right - info.srWindow.Left + 1,
                      .Rows = info.srWindow.Bottom - info.srWindow.Top + 1};
}

}  // namespace zelk::platform
