/*
 * Picks failed runs out of run lists and words them for the user. There are two ways to select: by
 * comparing two snapshots, which finds failures that are new, and by age, which finds those of the
 * last day. Both produce the same summaries, which become either a short announcement or a screen
 * grouped by repository. Nothing is remembered between calls, so the caller keeps the previous
 * snapshot and supplies the current time.
 */
#include "views/failures.hpp"

#include <fmt/format.h>

#include <string_view>
#include <unordered_map>

#include "domain/run_key.hpp"
#include "style/palette.hpp"
#include "views/format.hpp"

namespace zelk::views {

namespace {

using namespace std::chrono_literals;

// The time is passed in so that a caller that has already read it for a check need not read it
// again.
FailureSummary summarize(const domain::PipelineRun& run, TimePoint failedAt) {
  return FailureSummary{.Repository = run.Repository.String(),
                        .Workflow = run.Pipeline.String(),
                        .RunID = run.ID.String(),
                        .FailedAt = failedAt,
                        .URL = run.URL.String()};
}

// Refers to the summaries instead of copying them, so a group is valid only while the list it was
// made from lives unchanged.
struct RepositoryGroup {
  std::string_view repository;
  std::vector<const FailureSummary*> entries;
};

// Groups in the order their repository first appears; entries keep their list order.
std::vector<RepositoryGroup> groupByRepository(const std::vector<FailureSummary>& failures) {
  std::vector<RepositoryGroup> groups;
  std::unordered_map<std::string_view, std::size_t> groupOf;
  for (const FailureSummary& failure : failures) {
    // The map holds positions in groups, not pointers, because push_back may move the groups. For
    // repositories a, b, a the first two get positions 0 and 1; the third finds 0 again and joins
    // that group.
    auto [it, added] = groupOf.try_emplace(failure.Repository, groups.size());
    if (added) groups.push_back(RepositoryGroup{.repository = failure.Repository});
    groups[it->second].entries.push_back(&failure);
  }
  return groups;
}

}  // namespace

// A run counts as new when it is failing now and was not failing in the previous snapshot, whether
// it was absent there or had another status. With an empty previous snapshot every current failure
// is new, so a first load reports them all.
std::vector<FailureSummary> DetectNewFailures(domain::Runs current, domain::Runs previous) {
  domain::RunKeySet failedBefore(previous.size());
  for (const domain::PipelineRun& run : previous) {
    if (domain::IsFailure(run.Status)) failedBefore.insert(run);
  }
  std::vector<FailureSummary> fresh;
  for (const domain::PipelineRun& run : current) {
    if (domain::IsFailure(run.Status) && !failedBefore.contains(run)) {
      fresh.push_back(summarize(run, run.UpdatedAtTime()));
    }
  }
  return fresh;
}

std::optional<std::string> NotificationText(const std::vector<FailureSummary>& failures) {
  if (failures.empty()) return std::nullopt;
  if (failures.size() == 1) {
    return fmt::format("{}: {}", failures.front().Repository, failures.front().Workflow);
  }
  // Counts runs, so two failed runs of the same pipeline make "2 pipelines failed".
  return fmt::format("{} pipelines failed", failures.size());
}

void NotifyFailures(const std::vector<FailureSummary>& failures) {
  // The announcement is composed as a notifier would receive it; the program that owns the
  // terminal shows it, so it is deliberately not shown here.
  static_cast<void>(NotificationText(failures));
}

std::vector<FailureSummary> FailureSummary24h(domain::Runs runs, TimePoint now) {
  TimePoint cutoff = now - 24h;
  std::vector<FailureSummary> recent;
  for (const domain::PipelineRun& run : runs) {
    // Only failures need their time read, so the status is tested first.
    if (!domain::IsFailure(run.Status)) continue;
    TimePoint updated = run.UpdatedAtTime();
    // The comparison is strict: a run updated exactly 24 hours ago is left out. One without an
    // update time is left out too, as its age is unknown. There is no upper bound, so a time
    // slightly ahead of the local clock still counts.
    if (!IsZero(updated) && updated > cutoff) recent.push_back(summarize(run, updated));
  }
  return recent;
}

std::string RenderNotifications(const std::vector<FailureSummary>& failures, TimePoint now,
                                bool color) {
  std::string out = style::SectionTitle.Render("  Failures (last 24 hours)", color) + "\n\n";
  if (failures.empty()) {
    out += style::StatusSuccess.Render("    No failures in the last 24 hours", color) + "\n";
  } else {
    std::string cross = style::StatusFailure.Render("✗", color);
    out += fmt::format("    {} {} failure(s)\n\n", cross, failures.size());
    // The groups point into failures, which outlives this loop.
    for (const RepositoryGroup& group : groupByRepository(failures)) {
      out += fmt::format("    {} ({})\n", group.repository, group.entries.size());
      for (const FailureSummary* failure : group.entries) {
        out += fmt::format("      {} {}  {}\n", cross, failure->Workflow,
                           style::Muted.Render(TimeAgo(failure->FailedAt, now), color));
      }
      out += '\n';
    }
  }
  // The key hint closes both the empty and the filled screen, and has no line break after it.
  out += style::Muted.Render("  [esc] back", color);
  return out;
}

}  // namespace zelk::views
