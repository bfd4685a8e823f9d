// Turns off echo on a terminal for as long as the value lives, so a secret typed at a
// prompt is not shown; the previous settings come back when it is destroyed, and also when
// the process is interrupted (SIGINT, SIGTERM, SIGHUP) while echo is off.
#pragma once

namespace zelk::platform {

class NoEcho {
 public:
  // Does nothing when fd is not a terminal or its settings cannot be changed. At most one
  // NoEcho may be active at a time.
  explicit NoEcho(int fd);
  ~NoEcho();

  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;

  // Whether echo was actually turned off.
  bool Active() const { return active_; }

 private:
  bool active_ = false;
};

}  // namespace zelk::platform
