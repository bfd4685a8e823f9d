/*
 * Subtracts two parsed timestamps and floors the difference to whole milliseconds; equal times
 * give 0, while a zero time gives nothing.
 */
#include "domain/job_time.hpp"

#include <chrono>

namespace zelk::domain {

std::optional<std::int64_t> JobDurationMs(const Job& job) {
  const TimePoint started = ParseTimestamp(job.StartedAt);
  const TimePoint updated = ParseTimestamp(job.UpdatedAt);
  if (IsZero(started) || IsZero(updated) || updated < started) return std::nullopt;
  return std::chrono::floor<std::chrono::milliseconds>(updated - started).count();
}

}  // namespace zelk::domain
