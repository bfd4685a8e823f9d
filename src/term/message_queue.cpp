#include "term/message_queue.hpp"

#include <unistd.h>

#include <utility>

#include "term/fd_io.hpp"

namespace zelk::term {

Result<std::shared_ptr<MessageQueue>> MessageQueue::New() {
  auto wake = NewPipe();
  if (!wake) return Fail(wake.error());
  return std::shared_ptr<MessageQueue>(new MessageQueue(wake->Read, wake->Write));
}

MessageQueue::~MessageQueue() {
  close(wakeRead_);
  close(wakeWrite_);
}

void MessageQueue::Push(Msg msg) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(msg));
  }
  // A full pipe already wakes the loop, so a failed write loses nothing.
  const char byte = 1;
  [[maybe_unused]] const auto ignored = write(wakeWrite_, &byte, 1);
}

std::deque<Msg> MessageQueue::TakeAll() {
  Drain(wakeRead_);
  std::lock_guard lock(mutex_);
  return std::exchange(messages_, {});
}

}  // namespace zelk::term
