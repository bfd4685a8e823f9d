// The requests to end the process at once that a terminal program must answer by putting the
// terminal back first: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1 and SIGALRM on POSIX;
// ctrl+c, ctrl+break, closing the console, logoff and shutdown on Windows.
#pragma once

#include <memory>
#include <string>

namespace zelk::platform {

// Told which request arrived. Runs in a signal handler on POSIX (only async-signal-safe calls)
// and on a thread of the system's own on Windows. Returns true when the process goes on (someone
// else will end it), false to end it now as the request would have without a handler.
using TerminationHandler = bool (*)(int request);

// Routes every termination request to one handler for as long as it lives, then puts the
// previous handling back. A request the user chose to ignore (nohup, a background job) stays
// ignored. At most one guard may be alive at a time.
class TerminationGuard {
 public:
  explicit TerminationGuard(TerminationHandler handler);
  ~TerminationGuard();
  TerminationGuard(const TerminationGuard&) = delete;
  TerminationGuard& operator=(const TerminationGuard&) = delete;

 private:
  struct Previous;
  std::unique_ptr<Previous> previous_;
};

// The request's name as users know it: "SIGTERM", "ctrl+break".
std::string TerminationName(int request);

}  // namespace zelk::platform
