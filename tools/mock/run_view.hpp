// A run as it is at one instant, borrowed from the dataset while it is being visited: texts
// are views and times are numbers, so a run list of any size can be encoded without
// building a record per run. Valid only during the visit.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "domain/run.hpp"
#include "timestamp.hpp"

namespace zelk::mock {

// A time the run has not reached yet (a pending job's start).
inline constexpr Millis NotYet = -1;

struct JobView {
  std::string_view Name;
  std::string_view Status;
  Millis StartedAt = NotYet;
  Millis UpdatedAt = NotYet;
};

struct RunView {
  // The run's place in the dataset, oldest first.
  std::size_t Index = 0;
  std::string_view ID;
  std::string_view InternalID;
  std::string_view Provider;
  std::string_view Repository;
  std::string_view Pipeline;
  std::string_view Branch;
  std::string_view Commit;
  std::string_view CommitSha;
  Millis CommitTimestamp = 0;
  std::string_view Status;
  std::string_view Trigger;
  Millis StartedAt = 0;
  Millis UpdatedAt = 0;
  std::string_view URL;
  Millis DurationMs = 0;
  std::span<const JobView> Jobs;
  // Finished (succeeded, failed or cancelled): the view is the same at every later instant.
  bool Ended = false;
};

// The record a client decodes from the view's JSON; times not reached yet are empty texts.
domain::PipelineRun ToRecord(const RunView& view);

}  // namespace zelk::mock
