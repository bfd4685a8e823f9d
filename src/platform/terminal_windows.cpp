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

}  // namespace zelk::platform
