// How the loop answers a request to end the process: SIGINT, SIGTERM or SIGHUP on POSIX;
// ctrl+break, the console's close, logoff or shutdown on Windows. The first request asks the
// loop to end: it then restores the terminal on its own thread, where no frame can be drawn
// after the restore, and the program reports the request as an error. A second request, or one
// that comes before the loop runs, restores the terminal at once through the urgent undo and
// lets the request end the process as it would have without us.
#pragma once

#include "platform/event_wait.hpp"

namespace zelk::term {

class LoopTermination {
 public:
  // The handler given to platform::TerminationGuard: true while the loop will end the process.
  // Async-signal-safe.
  static bool Answer(int request) noexcept;

  // The wake-up of the loop that a first request raises; null while no loop can answer.
  static void WakeOnRequest(const platform::Waker* wake) noexcept;

  // The last request received since Reset, or 0.
  static int Received() noexcept;
  static void Reset() noexcept;
};

}  // namespace zelk::term
