/*
 * Polls one run until its status is terminal, handing each answer to a WatchView and pausing
 * between fetches. The last good run is kept here, so that the view can show what changed, or what
 * was known when a fetch fails.
 */
#include "commands/run_watch.hpp"

#include <fmt/format.h>

#include <optional>

#include "api/errors.hpp"
#include "commands/watch_view.hpp"
#include "commands/watch_waits.hpp"

namespace zelk::commands {

bool EndsWatching(const Error& error) {
  return error.Find<api::AuthError>() != nullptr || error.Find<api::NotFoundError>() != nullptr;
}

std::string IntervalText(std::chrono::milliseconds interval) {
  // Dividing by a double keeps the fraction: 1500 ms becomes "1.5s".
  return fmt::format("{}s", static_cast<double>(interval.count()) / 1000.0);
}

Result<domain::PipelineRun> WatchRun(const api::Client& client, const std::string& id,
                                     const WatchSettings& settings, std::ostream& progress,
                                     std::ostream& err) {
  auto waits = WatchWaits::New();
  if (!waits) return Fail(waits.error());
  WatchView view(progress, err, settings.Redraw, settings.Color, IntervalText(settings.Interval));

  std::optional<domain::PipelineRun> last;
  for (;;) {
    // Two results are nested: the outer fails when the wait itself does, the inner is the
    // service's answer.
    auto answer = (*waits)->Await<domain::PipelineRun>([client, id] { return client.GetRun(id); });
    if (!answer) return Fail(answer.error());
    if (*answer) {
      // The view compares with the previous run, so it must be called before `last` is
      // overwritten.
      view.Fetched(last ? &*last : nullptr, **answer);
      last = std::move(**answer);
      if (domain::IsTerminal(last->Status)) {
        view.Clear();
        return std::move(*last);
      }
    } else if (EndsWatching(answer->error())) {
      view.Clear();
      return Fail(answer->error());
    } else {
      view.Failed(id, last ? &*last : nullptr, answer->error());
    }
    // The pause starts after the answer, so a slow fetch lengthens the cycle.
    if (auto paused = (*waits)->Pause(settings.Interval); !paused) return Fail(paused.error());
  }
}

}  // namespace zelk::commands
