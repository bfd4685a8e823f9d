/*
 * Couples a locked deque with a wake-up raised after each push.
 */
#include "term/message_queue.hpp"

#include <utility>

namespace zelk::term {

Result<std::shared_ptr<MessageQueue>> MessageQueue::New() {
  auto wake = platform::Waker::New();
  if (!wake) return Fail(wake.error());
  return std::shared_ptr<MessageQueue>(new MessageQueue(*std::move(wake)));
}

void MessageQueue::Push(Msg msg) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(msg));
  }
  wake_->Raise();
}

std::deque<Msg> MessageQueue::TakeAll() {
  // Cleared first: a push landing in between costs one empty take, but clearing last could strand
  // its message.
  wake_->Clear();
  std::lock_guard lock(mutex_);
  return std::exchange(messages_, {});
}

}  // namespace zelk::term
