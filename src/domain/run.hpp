// Pipeline runs with their jobs: the records the service sends about CI/CD executions,
// and the few operations every screen relies on (status classes, identity, times).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "domain/run_status.hpp"

namespace zelk::domain {

// Reads the strict RFC 3339 form the service uses ("2026-12-15T10:00:00.5Z", or with a
// numeric offset); anything else is the zero time.
TimePoint ParseTimestamp(const std::string& text);

struct Job {
  std::string Name;
  RunStatus Status;
  std::string StartedAt;
  std::string UpdatedAt;

  bool operator==(const Job&) const = default;
};

struct PipelineRun {
  std::string ID;
  std::string InternalID;
  std::string Provider;
  std::string Repository;
  std::string Pipeline;
  std::string Branch;
  std::string Commit;
  std::string CommitSha;
  std::string CommitTimestamp;
  RunStatus Status;
  std::string Trigger;
  std::string StartedAt;
  std::string UpdatedAt;
  std::string URL;
  std::int64_t DurationMs = 0;
  std::vector<Job> Jobs;

  // Provider, repository and id joined by colons, unescaped: a run's identity across fetches.
  std::string Key() const;
  TimePoint UpdatedAtTime() const;
  TimePoint StartedAtTime() const;
  zelk::Duration Duration() const;

  bool operator==(const PipelineRun&) const = default;
};

}  // namespace zelk::domain

namespace zelk::domain {

// A run list that is replaced whole, never changed in place, so copies of a model can
// share it.
using RunList = std::shared_ptr<const std::vector<PipelineRun>>;

// Runs held elsewhere, such as the dashboard's history, which points into several lists.
using RunRefs = std::span<const PipelineRun* const>;

// Pointers to each run of `runs`, in order, for the operations that read RunRefs.
std::vector<const PipelineRun*> RefsOf(const std::vector<PipelineRun>& runs);

}  // namespace zelk::domain
