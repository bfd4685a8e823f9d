// How long a job ran: from its start to its last update, as the service reports them. Both
// the job table of a run and the job insights read a job's time this one way.
#pragma once

#include <cstdint>
#include <optional>

#include "domain/run.hpp"

namespace zelk::domain {

// Milliseconds from the job's startedAt to its updatedAt; empty when either is missing or
// does not read, or when the update comes before the start, which only a broken record says.
std::optional<std::int64_t> JobDurationMs(const Job& job);

}  // namespace zelk::domain
