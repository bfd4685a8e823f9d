// Failed runs as the dashboard watches them: runs that newly failed between two fetches,
// the failures of the last 24 hours, and the failure screen that lists them by repository.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "domain/runs.hpp"

namespace zelk::views {

struct FailureSummary {
  std::string Repository;
  std::string Workflow;  // the run's pipeline
  std::string RunID;
  TimePoint FailedAt = ZeroTime;  // the run's update time; zero when unreadable
  std::string URL;

  bool operator==(const FailureSummary&) const = default;
};

// Failed runs of `current` whose key was not failed in `previous`, in current's order.
std::vector<FailureSummary> DetectNewFailures(domain::Runs current, domain::Runs previous);

// The announcement of new failures: "repo: pipeline" for one, "N pipelines failed" for
// several, nothing for none.
std::optional<std::string> NotificationText(const std::vector<FailureSummary>& failures);

// Announces new failures to no one: the hook's default, which writes nothing because the
// terminal belongs to the program drawing on it. Ringing the bell and the desktop notification
// are that program's to send, with the terminal's own sequences.
void NotifyFailures(const std::vector<FailureSummary>& failures);

// Failed runs updated strictly within the 24 hours before now, in list order.
std::vector<FailureSummary> FailureSummary24h(domain::Runs runs, TimePoint now);

// The failure screen, grouped by repository in order of first appearance; ends with the
// "[esc] back" help line, no line break.
std::string RenderNotifications(const std::vector<FailureSummary>& failures, TimePoint now,
                                bool color);

}  // namespace zelk::views
