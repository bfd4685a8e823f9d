// Pipeline runs with their jobs: the records the service sends about CI/CD executions,
// and the few operations every screen relies on (status classes, identity, times).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "domain/job_list.hpp"
#include "domain/run_status.hpp"
#include "domain/text.hpp"

namespace zelk::domain {

// Reads the strict RFC 3339 form the service uses ("2026-12-15T10:00:00.5Z", or with a
// numeric offset); anything else is the zero time.
TimePoint ParseTimestamp(std::string_view text);

// Shared ownership of the bytes that borrowed texts point into, whatever holds them.
struct TextStorage {
  std::shared_ptr<const void> Bytes;

  bool operator==(const TextStorage&) const { return true; }
};

struct PipelineRun {
  Text ID;
  Text InternalID;
  Text Provider;
  Text Repository;
  Text Pipeline;
  Text Branch;
  Text Commit;
  Text CommitSha;
  Text CommitTimestamp;
  RunStatus Status;
  Text Trigger;
  Text StartedAt;
  Text UpdatedAt;
  Text URL;
  std::int64_t DurationMs = 0;
  JobList Jobs;
  // What the borrowed texts above point into: the decoded response, kept alive as long as
  // any run of it. It takes no part in comparing runs.
  TextStorage Storage;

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

// A copy of `run` whose texts all own their bytes and which keeps no response alive.
PipelineRun OwnedCopy(const PipelineRun& run);

}  // namespace zelk::domain
