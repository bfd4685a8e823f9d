// How the local servers end: on SIGINT or SIGTERM, taken by a wait of the main thread rather
// than by a handler, so that stopping is ordinary code that may lock and join.
#pragma once

#include <signal.h>

#include <chrono>

namespace zelk::mock {

class StopSignals {
 public:
  // Blocks SIGINT and SIGTERM in this thread, and so in every thread started after it: call it
  // before the server starts any. Ignores SIGPIPE, so that a client hanging up mid-answer
  // ends only that answer.
  StopSignals();

  // Returns once SIGINT or SIGTERM arrives.
  void Wait() const;
  // The same, or once `limit` has passed, whichever comes first.
  void Wait(std::chrono::seconds limit) const;

 private:
  sigset_t signals_{};
};

}  // namespace zelk::mock
