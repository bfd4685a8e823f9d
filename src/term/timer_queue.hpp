// The loop's one-shot timers, ordered by deadline, so the loop knows how long it may sleep and
// needs no thread per timer.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "term/message.hpp"

namespace zelk::term {

class TimerQueue {
 public:
  using Clock = std::chrono::steady_clock;

  void Add(Clock::time_point due, std::function<Msg()> fire);
  std::optional<Clock::time_point> NextDue() const;
  // Removes the timers due at `now` and returns their functions, earliest first (timers with
  // the same deadline in the order they were added).
  std::vector<std::function<Msg()>> TakeDue(Clock::time_point now);

 private:
  // Keyed by deadline, then by the order of adding, so equal deadlines keep their order.
  std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<Msg()>> timers_;
  std::uint64_t added_ = 0;
};

}  // namespace zelk::term
