/*
 * Builds the wake-up from a pipe and the wait from poll. Raising writes a byte to one end, which
 * makes the other end readable, and that end is what Handle gives a caller to pass to WaitForAny
 * beside its inputs. Waiting consumes nothing, so the wake-up stays ready until Clear drains the
 * pipe.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/event_wait.hpp"

namespace zelk::platform {
namespace {

// Non-blocking, so a full pipe never stalls a signal handler and draining stops when empty;
// closed on exec, so no program we start inherits it.
Result<> setPipeFlags(int fd) {
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status | O_NONBLOCK) < 0 ||
      fcntl(fd, F_SETFD, FD_CLOEXEC) < 0) {
    return Fail(std::string("setting up a pipe: ") + std::strerror(errno));
  }
  return {};
}

}  // namespace

Waitable WaitableInput(int fd) { return Waitable{fd}; }

Result<std::unique_ptr<Waker>> Waker::New() {
  int ends[2];
  if (pipe(ends) != 0) return Fail(std::string("creating a pipe: ") + std::strerror(errno));
  for (const int fd : ends) {
    if (auto ok = setPipeFlags(fd); !ok) {
      // No Waker owns the pipe yet, so both ends must be closed here by hand.
      close(ends[0]);
      close(ends[1]);
      return Fail(ok.error());
    }
  }
  return std::unique_ptr<Waker>(new Waker(ends[0], ends[1]));
}

Waker::~Waker() {
  close(static_cast<int>(wait_));
  close(static_cast<int>(raise_));
}

void Waker::Raise() const noexcept {
  // A full pipe is already readable, so a failed write loses nothing.
  const char byte = 1;
  [[maybe_unused]] const auto ignored = write(static_cast<int>(raise_), &byte, 1);
}

void Waker::Clear() const {
  char buffer[256];
  // However many raises piled up, one call drains them all; the read on the empty non-blocking
  // pipe fails and ends the loop.
  while (read(static_cast<int>(wait_), buffer, sizeof buffer) > 0) {
  }
}

Waitable Waker::Handle() const { return Waitable{wait_}; }

Result<ReadySet> WaitForAny(std::span<const Waitable> watched,
                            std::optional<std::chrono::milliseconds> timeout) {
  std::array<pollfd, kMaxWaitables> fds{};
  const std::size_t count = std::min(watched.size(), kMaxWaitables);
  for (std::size_t i = 0; i < count; ++i) {
    fds[i] = pollfd{static_cast<int>(watched[i].Native), POLLIN, 0};
  }
  // Negative means forever to poll, so only a missing time-out may give -1: -5 ms becomes 0 and
  // returns at once.
  const int timeoutMs =
      timeout ? static_cast<int>(std::clamp<std::int64_t>(timeout->count(), 0, INT_MAX)) : -1;
  ReadySet ready;
  if (poll(fds.data(), count, timeoutMs) < 0) {
    if (errno == EINTR) return ready;
    return Fail(std::string("waiting for input: ") + std::strerror(errno));
  }
  // Tests for any event, not just POLLIN, because poll also reports hang-ups and errors, which the
  // caller must wake for.
  for (std::size_t i = 0; i < count; ++i) ready[i] = fds[i].revents != 0;
  return ready;
}

}  // namespace zelk::platform
