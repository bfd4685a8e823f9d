#include <windows.h>

#include "platform/desktop_start.hpp"

namespace zelk::platform {

// From a shell, the shell shares the console; a double-click gives the program a console of its
// own. Without any console (output redirected by a service) it is no desktop start either.
bool StartedFromDesktop() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace zelk::platform
