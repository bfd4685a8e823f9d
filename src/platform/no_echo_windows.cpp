#include <windows.h>

#include <atomic>

#include "platform/no_echo.hpp"

namespace zelk::platform {
namespace {

// The mode to restore, where the termination handler can reach it.
std::atomic<DWORD> savedMode{0};

bool restoreAndEnd(int) {
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), savedMode.load());
  return false;
}

}  // namespace

NoEcho::NoEcho() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD current = 0;
  if (input == INVALID_HANDLE_VALUE || GetConsoleMode(input, &current) == 0) return;
  savedMode = current;
  termination_ = std::make_unique<TerminationGuard>(restoreAndEnd);
  // Line input stays on, so the key is still read as one line ending at Enter.
  if (SetConsoleMode(input, current & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) == 0) {
    termination_.reset();
    return;
  }
  active_ = true;
}

NoEcho::~NoEcho() {
  if (!active_) return;
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), savedMode.load());
  termination_.reset();
}

}  // namespace zelk::platform
