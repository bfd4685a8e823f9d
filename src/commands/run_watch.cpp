#include "commands/run_watch.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "api/errors.hpp"
#include "commands/watch_view.hpp"
#include "platform/event_wait.hpp"
#include "platform/termination.hpp"

namespace zelk::commands {
namespace {

using std::chrono::milliseconds;

// Raised by ctrl+c while a watch runs. The handler is a plain function, so it finds the
// wake-up here; nothing else in the handler is allowed.
std::atomic<const platform::Waker*> interruptWaker{nullptr};

bool raiseInterrupt(int) {
  if (const platform::Waker* waker = interruptWaker.load()) waker->Raise();
  return true;  // the watch ends itself, after putting the terminal back
}

// Routes ctrl+c (and the other termination requests) to `waker` for as long as it lives.
class InterruptRoute {
 public:
  explicit InterruptRoute(const platform::Waker& waker) : guard_(raiseInterrupt) {
    interruptWaker = &waker;
  }
  ~InterruptRoute() { interruptWaker = nullptr; }
  InterruptRoute(const InterruptRoute&) = delete;
  InterruptRoute& operator=(const InterruptRoute&) = delete;

 private:
  platform::TerminationGuard guard_;
};

Error interrupted() { return Error("interrupted", Interrupted{}); }

// Waits until ctrl+c (true) or until `other` is raised or `timeout` has passed (false). A wait
// cut short by the signal itself is resumed, so the time waited is the time asked for.
Result<bool> interruptedWhileWaiting(const platform::Waker& interrupt, const platform::Waker* other,
                                     std::optional<milliseconds> timeout) {
  std::vector<platform::Waitable> watched{interrupt.Handle()};
  if (other != nullptr) watched.push_back(other->Handle());
  const auto deadline = std::chrono::steady_clock::now() + timeout.value_or(milliseconds(0));
  for (;;) {
    std::optional<milliseconds> left;
    if (timeout) {
      left = std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(
                                           deadline - std::chrono::steady_clock::now()));
    }
    auto ready = platform::WaitForAny(watched, left);
    if (!ready) return Fail(ready.error());
    if (ready->test(0)) return true;
    if (other != nullptr && ready->test(1)) return false;
    if (timeout && std::chrono::steady_clock::now() >= deadline) return false;
  }
}

// One fetch on a thread of its own, so that ctrl+c never waits for a slow answer; when the
// watch ends first the thread finishes alone and its answer is dropped.
struct PendingFetch {
  std::mutex Mutex;
  std::optional<Result<domain::PipelineRun>> Answer;
};

std::shared_ptr<PendingFetch> startFetch(const api::Client& client, const std::string& id,
                                         std::shared_ptr<const platform::Waker> done) {
  done->Clear();
  auto pending = std::make_shared<PendingFetch>();
  std::thread([client, id, pending, done] {
    auto answer = client.GetRun(id);
    {
      std::lock_guard lock(pending->Mutex);
      pending->Answer = std::move(answer);
    }
    done->Raise();
  }).detach();
  return pending;
}

// The service refusing the key or not knowing the run will not change by waiting.
bool endsWatching(const Error& error) {
  return error.Find<api::AuthError>() != nullptr || error.Find<api::NotFoundError>() != nullptr;
}

std::string secondsText(milliseconds interval) {
  return fmt::format("{}s", static_cast<double>(interval.count()) / 1000.0);
}

}  // namespace

Result<domain::PipelineRun> WatchRun(const api::Client& client, const std::string& id,
                                     const WatchSettings& settings, std::ostream& progress,
                                     std::ostream& err) {
  auto interrupt = platform::Waker::New();
  if (!interrupt) return Fail(interrupt.error());
  auto done = platform::Waker::New();
  if (!done) return Fail(done.error());
  const std::shared_ptr<const platform::Waker> fetched = std::move(*done);
  const InterruptRoute route(**interrupt);
  WatchView view(progress, err, settings.Redraw, settings.Color, secondsText(settings.Interval));

  std::optional<domain::PipelineRun> last;
  for (;;) {
    const auto pending = startFetch(client, id, fetched);
    auto stopped = interruptedWhileWaiting(**interrupt, fetched.get(), std::nullopt);
    if (!stopped) return Fail(stopped.error());
    if (*stopped) return Fail(interrupted());
    Result<domain::PipelineRun> answer = [&] {
      std::lock_guard lock(pending->Mutex);
      return std::move(*pending->Answer);
    }();
    if (answer) {
      view.Fetched(last ? &*last : nullptr, *answer);
      last = std::move(*answer);
      if (domain::IsTerminal(last->Status)) {
        view.Clear();
        return std::move(*last);
      }
    } else if (endsWatching(answer.error())) {
      view.Clear();
      return Fail(answer.error());
    } else {
      view.Failed(id, last ? &*last : nullptr, answer.error());
    }
    stopped = interruptedWhileWaiting(**interrupt, nullptr, settings.Interval);
    if (!stopped) return Fail(stopped.error());
    if (*stopped) return Fail(interrupted());
  }
}

}  // namespace zelk::commands
