/*
 * Copies a borrowed run view into a record that owns its texts, so the result may outlive the
 * visit that lent the view.
 */
#include "run_view.hpp"

namespace zelk::mock {

namespace {

// Without this check, NotYet (-1) would be written as a real time, 1969-12-31T23:59:59.999Z.
std::string timestampOrEmpty(Millis t) { return t == NotYet ? std::string() : FormatTimestamp(t); }

}  // namespace

domain::PipelineRun ToRecord(const RunView& view) {
  domain::PipelineRun run{
      .ID = std::string(view.ID),
      .InternalID = std::string(view.InternalID),
      .Provider = std::string(view.Provider),
      .Repository = std::string(view.Repository),
      .Pipeline = std::string(view.Pipeline),
      .Branch = std::string(view.Branch),
      .Commit = std::string(view.Commit),
      .CommitSha = std::string(view.CommitSha),
      .CommitTimestamp = FormatTimestamp(view.CommitTimestamp),
      .Status = std::string(view.Status),
      .Trigger = std::string(view.Trigger),
      .StartedAt = FormatTimestamp(view.StartedAt),
      .UpdatedAt = FormatTimestamp(view.UpdatedAt),
      .URL = std::string(view.URL),
      .DurationMs = view.DurationMs,
  };
  run.Jobs.reserve(view.Jobs.size());
  // A job may not have reached its start or update yet, so its times go through the check, while
  // the run's own times are formatted directly.
  for (const JobView& job : view.Jobs) {
    run.Jobs.push_back({.Name = std::string(job.Name),
                        .Status = std::string(job.Status),
                        .StartedAt = timestampOrEmpty(job.StartedAt),
                        .UpdatedAt = timestampOrEmpty(job.UpdatedAt)});
  }
  return run;
}

}  // namespace zelk::mock
