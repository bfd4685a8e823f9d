/*
 * Blocks the stop signals on construction and then collects them synchronously in the two waits.
 */
#include "stop_signals.hpp"

#include <pthread.h>

#include <csignal>
#include <ctime>

namespace zelk::mock {

StopSignals::StopSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  // sigwait requires its signals to be blocked; otherwise their default action would end the
  // process.
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

void StopSignals::Wait() const {
  int received = 0;
  sigwait(&signals_, &received);
}

void StopSignals::Wait(std::chrono::seconds limit) const {
  const timespec wait{.tv_sec = static_cast<time_t>(limit.count()), .tv_nsec = 0};
  sigtimedwait(&signals_, nullptr, &wait);
}

}  // namespace zelk::mock
