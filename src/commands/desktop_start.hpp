// A console opened by a double-click closes with the program, before anyone could read what it
// printed: such a start says where the program belongs, leaves time to read that, and ends.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>

namespace zelk::commands {

struct DesktopStartCheck {
  // Whether this process was started from the desktop; zelk asks the platform.
  std::function<bool()> StartedFromDesktop;
  // Waits for the given time; zelk sleeps.
  std::function<void(std::chrono::seconds)> Wait;
};

// The time the message stays on screen before its console closes.
inline constexpr std::chrono::seconds DesktopStartWait{5};

// True when the check finds a desktop start: the message has been written to `out` and the wait
// is over, and the program ends with status 1. False, with nothing written, otherwise.
bool RefuseDesktopStart(std::ostream& out, const DesktopStartCheck& check);

}  // namespace zelk::commands
