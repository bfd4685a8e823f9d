// The waiting every watch does: requests on a thread of their own and pauses between them,
// both cut short by ctrl+c and by the watch's deadline, so neither waits for a slow answer.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/error.hpp"

namespace zelk::commands {

// The kind of the error that a wait ends with when the deadline has passed.
struct DeadlinePassed {};

class WatchWaits {
 public:
  // Routes ctrl+c (and the other requests to end) to the waits for as long as it lives: only
  // one may live at a time. The deadline, when there is one, is `timeout` from now.
  static Result<std::unique_ptr<WatchWaits>> New(
      std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  ~WatchWaits();
  WatchWaits(const WatchWaits&) = delete;
  WatchWaits& operator=(const WatchWaits&) = delete;

  // The answer of `request`, run on a thread of its own. Fails with an Interrupted error on
  // ctrl+c and a DeadlinePassed one at the deadline; the request then finishes alone and its
  // answer is dropped.
  template <class T>
  Result<Result<T>> Await(std::function<Result<T>()> request) const {
    auto answer = std::make_shared<std::optional<Result<T>>>();
    auto ran = awaitWork([request = std::move(request), answer] { *answer = request(); });
    if (!ran) return Fail(ran.error());
    return std::move(**answer);
  }

  // Waits for `pause`, failing as Await does on ctrl+c or at the deadline.
  Result<> Pause(std::chrono::milliseconds pause) const;

 private:
  struct State;
  explicit WatchWaits(std::unique_ptr<State> state);
  // Runs `work` on a thread of its own and returns once it has finished; what it wrote is
  // then visible to the caller.
  Result<> awaitWork(std::function<void()> work) const;

  std::unique_ptr<State> state_;
};

}  // namespace zelk::commands
