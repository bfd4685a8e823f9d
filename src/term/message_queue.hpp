// The one queue through which worker threads hand messages to the loop. Pushing also writes a
// byte into a wake pipe, so the loop can sleep in poll() beside its other descriptors and wake
// only when something arrived. Held by shared ownership: a worker that outlives the loop keeps
// the queue alive and its late message is simply never read.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "core/error.hpp"
#include "term/message.hpp"

namespace zelk::term {

class MessageQueue {
 public:
  static Result<std::shared_ptr<MessageQueue>> New();
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // Any thread.
  void Push(Msg msg);
  // The loop's thread: every message pushed so far, oldest first.
  std::deque<Msg> TakeAll();
  // Readable when messages are waiting.
  int WakeFd() const { return wakeRead_; }

 private:
  MessageQueue(int wakeRead, int wakeWrite) : wakeRead_(wakeRead), wakeWrite_(wakeWrite) {}

  std::mutex mutex_;
  std::deque<Msg> messages_;
  int wakeRead_;
  int wakeWrite_;
};

}  // namespace zelk::term
