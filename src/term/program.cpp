#include "term/program.hpp"

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/event_wait.hpp"
#include "platform/termination.hpp"
#include "term/frame_writer.hpp"
#include "term/instruction_command.hpp"
#include "term/key_decoder.hpp"
#include "term/message_queue.hpp"
#include "term/terminal_session.hpp"
#include "term/terminal_write.hpp"
#include "term/timer_queue.hpp"

namespace zelk::term {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / 60);

// What a worker delivers when its command threw: the loop ends with this error.
struct CommandFailure {
  std::string Text;
};

// How the loop's error names the terminating signal that ended it.
std::string killedText(int signal) { return "terminated by " + platform::TerminationName(signal); }

std::string describe(std::exception_ptr exception) {
  try {
    std::rethrow_exception(std::move(exception));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

class Loop {
 public:
  Loop(App app, const Options& options, TerminalSession& session,
       std::shared_ptr<MessageQueue> queue)
      : app_(std::move(app)), options_(options), session_(session), queue_(std::move(queue)) {}

  Result<> Run() {
    if (auto sized = deliverWindowSize(); !sized) return sized;
    if (app_.Init) start(app_.Init());
    while (!quit_) {
      processInbox();
      if (quit_) break;
      drawIfDue();
      if (auto waited = wait(); !waited) return waited;
    }
    if (failure_) return Fail(*failure_);
    return finish();
  }

 private:
  // The last state is on screen when the loop ends; on the normal screen the cursor then
  // goes below the frame, where the shell continues.
  Result<> finish() {
    if (options_.AltScreen) return {};
    if (auto drawn = draw(); !drawn) return drawn;
    return WriteToTerminal(options_.OutputFd, "\r\n");
  }

  void processInbox() {
    while (!inbox_.empty() && !quit_) {
      Msg msg = std::move(inbox_.front());
      inbox_.pop_front();
      handle(msg);
    }
  }

  void handle(const Msg& msg) {
    if (!msg.has_value()) return;
    if (msg.type() == typeid(QuitMsg)) {
      quit_ = true;
    } else if (const auto* batch = std::any_cast<BatchMsg>(&msg)) {
      for (const Cmd& cmd : batch->Cmds) start(cmd);
    } else if (const auto* timer = std::any_cast<TimerMsg>(&msg)) {
      if (timer->Fire) timers_.Add(Clock::now() + timer->After, timer->Fire);
    } else if (const auto* emit = std::any_cast<EmitMsg>(&msg)) {
      if (auto written = WriteToTerminal(options_.OutputFd, emit->Bytes); !written) {
        failure_ = written.error();
        quit_ = true;
      }
    } else if (const auto* failure = std::any_cast<CommandFailure>(&msg)) {
      failure_ = Error("command failed: " + failure->Text);
      quit_ = true;
    } else {
      start(app_.Update(msg));
      dirty_ = true;
    }
  }

  // Instructions are carried out at once; anything else runs on a worker thread of its own.
  // The worker holds the queue, not the loop, so it may finish after the loop has ended.
  void start(const Cmd& cmd) {
    if (!cmd) return;
    if (const auto* instruction = cmd.target<InstructionCommand>()) {
      handle(instruction->Instruction);
      return;
    }
    std::thread([queue = queue_, cmd] {
      try {
        queue->Push(cmd());
      } catch (...) {
        queue->Push(CommandFailure{describe(std::current_exception())});
      }
    }).detach();
  }

  Result<> deliverWindowSize() {
    auto size = session_.Size();
    if (!size) return Fail(size.error());
    width_ = size->Width;
    height_ = size->Height;
    frames_.Invalidate();
    inbox_.emplace_back(*size);
    return {};
  }

  void drawIfDue() {
    if (!dirty_) return;
    if (Clock::now() - lastFrame_ < kFrameInterval) return;
    if (auto drawn = draw(); !drawn) {
      failure_ = drawn.error();
      quit_ = true;
    }
  }

  Result<> draw() {
    dirty_ = false;
    const std::string bytes = frames_.Frame(app_.View(), width_, height_);
    if (bytes.empty()) return {};
    lastFrame_ = Clock::now();
    return WriteToTerminal(options_.OutputFd, bytes);
  }

  // Sleeps until input, a resize, a worker's message, a timer, the escape time-out or a
  // postponed frame is due, and turns what woke it into messages in the inbox.
  Result<> wait() {
    std::optional<Clock::time_point> wake = timers_.NextDue();
    const auto earliest = [&wake](Clock::time_point t) { wake = wake ? std::min(*wake, t) : t; };
    if (escapeDue_) earliest(*escapeDue_);
    if (dirty_) earliest(lastFrame_ + kFrameInterval);

    std::optional<std::chrono::milliseconds> timeout;
    if (wake) timeout = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now());
    const std::optional<platform::Waitable> resizes = session_.ResizeWake();
    const platform::Waitable watched[] = {platform::WaitableInput(options_.InputFd), queue_->Wake(),
                                          resizes.value_or(platform::Waitable{})};
    const auto ready = platform::WaitForAny(std::span(watched, resizes ? 3 : 2), timeout);
    if (!ready) return Fail(ready.error());

    if ((*ready)[0]) {
      if (auto read = readInput(); !read) return read;
    }
    if ((*ready)[1]) {
      for (Msg& msg : queue_->TakeAll()) inbox_.push_back(std::move(msg));
    }
    if ((*ready)[2]) {
      session_.DrainResizes();
      if (const int signal = session_.KilledBy(); signal != 0) return Fail(killedText(signal));
      // Back from a stop: the screen modes again, and a whole frame (the window size also
      // invalidates the frame written last).
      if (session_.TakeResumed()) {
        if (auto again = session_.Reenter(); !again) return again;
      }
      if (auto sized = deliverWindowSize(); !sized) return sized;
    }
    const auto now = Clock::now();
    if (escapeDue_ && *escapeDue_ <= now) {
      std::vector<Msg> keys;
      keys_.Expire(keys);
      escapeDue_.reset();
      std::move(keys.begin(), keys.end(), std::back_inserter(inbox_));
    }
    for (auto& fire : timers_.TakeDue(now)) inbox_.push_back(fire());
    return {};
  }

  Result<> readInput() {
    const auto read = session_.ReadInput();
    if (!read) return Fail("reading terminal input", read.error());
    if (!*read) return {};
    std::vector<Msg> keys;
    keys_.Feed(**read, keys);
    std::move(keys.begin(), keys.end(), std::back_inserter(inbox_));
    escapeDue_.reset();
    if (keys_.Waiting()) escapeDue_ = Clock::now() + KeyDecoder::kEscapeTimeout;
    return {};
  }

  App app_;
  const Options& options_;
  TerminalSession& session_;
  std::shared_ptr<MessageQueue> queue_;
  std::deque<Msg> inbox_;
  KeyDecoder keys_;
  TimerQueue timers_;
  FrameWriter frames_;
  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  std::optional<Clock::time_point> escapeDue_;
  Clock::time_point lastFrame_{};
  bool dirty_ = true;
  bool quit_ = false;
  std::optional<Error> failure_;
};

}  // namespace

Result<> Run(App app, const Options& options) {
  if (!app.Update || !app.View) return Fail("the terminal program has no Update or View");
  auto queue = MessageQueue::New();
  if (!queue) return Fail(queue.error());
  auto session = TerminalSession::Open(options);
  if (!session) return Fail(session.error());
  // Nothing thrown by the program's functions leaves the loop: the session is undone on the
  // way out and the exception becomes the loop's error.
  try {
    return Loop(std::move(app), options, **session, *std::move(queue)).Run();
  } catch (...) {
    return Fail("terminal loop: " + describe(std::current_exception()));
  }
}

}  // namespace zelk::term
