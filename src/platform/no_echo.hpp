// Turns off echo of standard input for as long as the value lives, so a secret typed at a prompt
// is not shown; the previous settings come back when it is destroyed, and also when the process
// is asked to end (see termination.hpp) while echo is off.
#pragma once

#include <memory>

#include "platform/termination.hpp"

namespace zelk::platform {

class NoEcho {
 public:
  // Does nothing when standard input is not a terminal or its settings cannot be changed. At
  // most one NoEcho may be active at a time.
  NoEcho();
  ~NoEcho();

  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;

  // Whether echo was actually turned off.
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  std::unique_ptr<TerminationGuard> termination_;
};

}  // namespace zelk::platform
