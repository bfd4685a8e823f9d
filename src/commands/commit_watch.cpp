#include "commands/commit_watch.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

#include "api/errors.hpp"
#include "commands/run_watch.hpp"
#include "commands/watch_waits.hpp"
#include "views/filter_warnings.hpp"

namespace zelk::commands {
namespace {

using std::chrono::milliseconds;

// The days of runs the dashboard fetches: a commit's runs are far younger than that.
constexpr std::int64_t kPeriodDays = 7;

// The runs of the watch as last seen, in the order they appeared.
class WatchedRuns {
 public:
  // Takes in the matching runs of a poll and tells what is new or changed. A run missing from
  // a later poll keeps the state it was last seen in.
  std::vector<StatusChange> Update(const domain::RunSelection& matching) {
    std::vector<StatusChange> changes;
    for (const domain::PipelineRun& run : matching.Runs()) {
      auto [at, added] = index_.try_emplace(run.Key(), runs_.size());
      if (added) {
        runs_.push_back(domain::OwnedCopy(run));
        changes.push_back({.Index = at->second});
        continue;
      }
      domain::PipelineRun& known = runs_[at->second];
      if (known.Status != run.Status) {
        changes.push_back({.Index = at->second, .Before = known.Status.String()});
      }
      known = domain::OwnedCopy(run);
    }
    return changes;
  }

  bool AllEnded() const {
    return !runs_.empty() && std::ranges::all_of(runs_, [](const domain::PipelineRun& run) {
      return domain::IsTerminal(run.Status);
    });
  }
  bool AnyEndedBadly() const {
    return std::ranges::any_of(
        runs_, [](const domain::PipelineRun& run) { return domain::EndedBadly(run.Status); });
  }

  const std::vector<domain::PipelineRun>& Runs() const { return runs_; }
  std::vector<domain::PipelineRun> Take() { return std::move(runs_); }

 private:
  std::vector<domain::PipelineRun> runs_;
  std::unordered_map<std::string, std::size_t> index_;
};

bool anyAdded(const std::vector<StatusChange>& changes) {
  return std::ranges::any_of(changes, [](const StatusChange& c) { return c.Before.empty(); });
}

// The pause before the next poll: the interval, or longer when the service asked for it. The
// service's number of seconds is bounded before it becomes milliseconds, so that no answer can
// overflow the pause into one that ends at once.
milliseconds pauseAfter(const Error& error, milliseconds interval) {
  if (const auto* limit = error.Find<api::RateLimitError>()) {
    constexpr std::int64_t kLongestSeconds = std::numeric_limits<std::int64_t>::max() / 1000;
    return std::max(interval, milliseconds(std::min(limit->RetryAfter, kLongestSeconds) * 1000));
  }
  return interval;
}

}  // namespace

Result<CommitWatchResult> WatchCommit(const api::Client& client,
                                      const CommitWatchSettings& settings, std::ostream& progress,
                                      std::ostream& err) {
  auto waits = WatchWaits::New(settings.Timeout);
  if (!waits) return Fail(waits.error());
  CommitWatchView view(progress, err, settings.Look);
  WatchedRuns watched;
  bool warned = false;
  const auto ended = [&](bool timedOut) -> Result<CommitWatchResult> {
    view.Finish(watched.Runs());
    return CommitWatchResult{.Runs = watched.Take(), .TimedOut = timedOut};
  };
  // The time-out ends a wait with its own error; anything else that ends one ends the watch.
  const auto endOfWait = [&](const Error& error) -> Result<CommitWatchResult> {
    if (error.As<DeadlinePassed>() != nullptr) return ended(true);
    view.Finish({});
    return Fail(error);
  };

  for (;;) {
    auto answer = (*waits)->Await<std::vector<domain::PipelineRun>>(
        [client] { return client.ListRuns(kPeriodDays, api::Client::Jobs::kept); });
    if (!answer) return endOfWait(answer.error());
    milliseconds pause = settings.Interval;
    if (*answer) {
      const auto list =
          std::make_shared<const std::vector<domain::PipelineRun>>(std::move(**answer));
      if (!std::exchange(warned, true)) {
        view.Warn(views::FilterWarnings(*list, "", settings.Selection.Provider));
      }
      const std::vector<StatusChange> changes = watched.Update(*settings.Selection.Apply(list));
      view.Polled(watched.Runs(), changes);
      const bool failedFast = settings.FailFast && watched.AnyEndedBadly();
      if (failedFast || (watched.AllEnded() && !anyAdded(changes))) return ended(false);
    } else if (EndsWatching(answer->error())) {
      view.Finish({});
      return Fail(answer->error());
    } else {
      pause = pauseAfter(answer->error(), settings.Interval);
      view.Failed(watched.Runs(), answer->error(), IntervalText(pause));
    }
    if (auto paused = (*waits)->Pause(pause); !paused) return endOfWait(paused.error());
  }
}

}  // namespace zelk::commands
