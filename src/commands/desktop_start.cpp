/*
 * Prints the hint and flushes it before waiting, so that it can be read during the wait.
 */
#include "commands/desktop_start.hpp"

namespace zelk::commands {

bool RefuseDesktopStart(std::ostream& out, const DesktopStartCheck& check) {
  if (!check.StartedFromDesktop()) return false;
  out << "This is a command line tool.\n\nYou need to open cmd.exe and run it from there.\n";
  out.flush();
  check.Wait(DesktopStartWait);
  return true;
}

}  // namespace zelk::commands
