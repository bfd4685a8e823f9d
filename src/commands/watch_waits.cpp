#include "commands/watch_waits.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/exit_kinds.hpp"
#include "platform/event_wait.hpp"
#include "platform/termination.hpp"

namespace zelk::commands {

using cli::Interrupted;

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Raised by ctrl+c while a watch runs. The handler is a plain function, so it finds the
// wake-up here; nothing else in the handler is allowed.
std::atomic<const platform::Waker*> interruptWaker{nullptr};

bool raiseInterrupt(int) {
  if (const platform::Waker* waker = interruptWaker.load()) waker->Raise();
  return true;  // the watch ends itself, after putting the terminal back
}

// `span` from now, or the clock's end of time for a span beyond it: a pause of 1e15 seconds
// is a number of milliseconds, but not of the clock's nanoseconds.
steady_clock::time_point fromNow(milliseconds span) {
  const steady_clock::time_point now = steady_clock::now();
  const auto left = std::chrono::duration_cast<milliseconds>(steady_clock::time_point::max() - now);
  return span >= left ? steady_clock::time_point::max() : now + span;
}

// A request's thread tells here that it has finished; the lock orders what it wrote before
// the waiting thread reads it.
struct Finished {
  std::mutex Mutex;
  bool Done = false;
};

}  // namespace

struct WatchWaits::State {
  std::unique_ptr<platform::Waker> Interrupt;
  // Shared with the request threads, which may outlive the watch.
  std::shared_ptr<const platform::Waker> Answered;
  std::optional<steady_clock::time_point> Until;
  std::optional<platform::TerminationGuard> Route;

  ~State() { interruptWaker = nullptr; }

  // Waits until ctrl+c, the deadline, `other` (when given) or the end of `timeout` (when
  // given); fails on the first two. A wait cut short by the signal itself is resumed, so the
  // time waited is the time asked for.
  Result<> wait(const platform::Waker* other, std::optional<milliseconds> timeout) const {
    std::vector<platform::Waitable> watched{Interrupt->Handle()};
    if (other != nullptr) watched.push_back(other->Handle());
    std::optional<steady_clock::time_point> end = Until;
    if (timeout) end = std::min(end.value_or(steady_clock::time_point::max()), fromNow(*timeout));
    for (;;) {
      std::optional<milliseconds> left;
      if (end) {
        left =
            std::max(milliseconds(0), std::chrono::ceil<milliseconds>(*end - steady_clock::now()));
      }
      auto ready = platform::WaitForAny(watched, left);
      if (!ready) return Fail(ready.error());
      if (ready->test(0)) return Fail(Error("interrupted", Interrupted{}));
      if (other != nullptr && ready->test(1)) return {};
      if (Until && steady_clock::now() >= *Until) {
        return Fail(Error("deadline passed", DeadlinePassed{}));
      }
      if (end && steady_clock::now() >= *end) return {};
    }
  }
};

Result<std::unique_ptr<WatchWaits>> WatchWaits::New(std::optional<milliseconds> timeout) {
  auto interrupt = platform::Waker::New();
  if (!interrupt) return Fail(interrupt.error());
  auto answered = platform::Waker::New();
  if (!answered) return Fail(answered.error());
  auto state = std::make_unique<State>();
  state->Interrupt = std::move(*interrupt);
  state->Answered = std::move(*answered);
  if (timeout) state->Until = fromNow(*timeout);
  interruptWaker = state->Interrupt.get();
  state->Route.emplace(raiseInterrupt);
  return std::unique_ptr<WatchWaits>(new WatchWaits(std::move(state)));
}

WatchWaits::WatchWaits(std::unique_ptr<State> state) : state_(std::move(state)) {}

WatchWaits::~WatchWaits() = default;

Result<> WatchWaits::Pause(milliseconds pause) const { return state_->wait(nullptr, pause); }

Result<> WatchWaits::awaitWork(std::function<void()> work) const {
  state_->Answered->Clear();
  auto finished = std::make_shared<Finished>();
  std::thread([work = std::move(work), finished, answered = state_->Answered] {
    work();
    {
      std::lock_guard lock(finished->Mutex);
      finished->Done = true;
    }
    answered->Raise();
  }).detach();
  for (;;) {
    if (auto waited = state_->wait(state_->Answered.get(), std::nullopt); !waited) return waited;
    // Lowered before looking, so that a finish after the look raises it again.
    state_->Answered->Clear();
    std::lock_guard lock(finished->Mutex);
    if (finished->Done) return {};
  }
}

}  // namespace zelk::commands
