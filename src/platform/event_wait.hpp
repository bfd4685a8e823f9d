// Sleeping until something happens (input, a wake-up raised by another thread or by a signal
// handler, or a time-out), so that an idle program uses no CPU between events.
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/error.hpp"

namespace zelk::platform {

// What a wait can watch: a descriptor on POSIX, a handle on Windows.
struct Waitable {
  std::intptr_t Native = -1;
};

// The input behind a standard descriptor (0 for standard input) as something to wait on.
Waitable WaitableInput(int fd);

// A wake-up that stays raised until cleared, so one raised before the wait is not lost.
class Waker {
 public:
  static Result<std::unique_ptr<Waker>> New();
  ~Waker();
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;

  // Any thread, and signal handlers: async-signal-safe.
  void Raise() const noexcept;
  // Lowers it again; call before taking what the wake-up announced, so nothing raised after
  // the take is missed.
  void Clear() const;
  Waitable Handle() const;

 private:
  Waker(std::intptr_t wait, std::intptr_t raise) : wait_(wait), raise_(raise) {}

  std::intptr_t wait_;
  std::intptr_t raise_;
};

constexpr std::size_t kMaxWaitables = 8;
using ReadySet = std::bitset<kMaxWaitables>;

// Waits until one of `watched` (at most kMaxWaitables) is ready or `timeout` has passed (no
// time-out: as long as it takes), and tells which are ready; none when the time ran out or a
// signal interrupted the wait.
Result<ReadySet> WaitForAny(std::span<const Waitable> watched,
                            std::optional<std::chrono::milliseconds> timeout);

}  // namespace zelk::platform
