// The one queue through which worker threads hand messages to the loop. Pushing also raises a
// wake-up, so the loop can sleep beside its other inputs and wake only when something arrived. Held
// by shared ownership: a worker that outlives the loop keeps the queue alive and its late message
// is simply never read.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "core/error.hpp"
#include "platform/event_wait.hpp"
#include "term/message.hpp"

namespace zelk::term {

class MessageQueue {
 public:
  static Result<std::shared_ptr<MessageQueue>> New();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // Any thread.
  void Push(Msg msg);
  // The loop's thread: every message pushed so far, oldest first.
  std::deque<Msg> TakeAll();
  // Ready when messages are waiting.
  platform::Waitable Wake() const { return wake_->Handle(); }

 private:
  explicit MessageQueue(std::unique_ptr<platform::Waker> wake) : wake_(std::move(wake)) {}

  std::mutex mutex_;
  std::deque<Msg> messages_;
  std::unique_ptr<platform::Waker> wake_;
};

}  // namespace zelk::term
