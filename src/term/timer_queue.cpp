/*
 * Holds pending timers in a sorted map, so the next deadline is always at the front.
 */
#include "term/timer_queue.hpp"

namespace zelk::term {

void TimerQueue::Add(Clock::time_point due, std::function<Msg()> fire) {
  timers_.emplace(std::pair(due, added_++), std::move(fire));
}

std::optional<TimerQueue::Clock::time_point> TimerQueue::NextDue() const {
  if (timers_.empty()) return std::nullopt;
  return timers_.begin()->first.first;
}

std::vector<std::function<Msg()>> TimerQueue::TakeDue(Clock::time_point now) {
  std::vector<std::function<Msg()>> due;
  while (!timers_.empty() && timers_.begin()->first.first <= now) {
    // Extracting the node takes the timer out of the map before its function is moved, so none is
    // handed out twice.
    due.push_back(std::move(timers_.extract(timers_.begin()).mapped()));
  }
  return due;
}

}  // namespace zelk::term
