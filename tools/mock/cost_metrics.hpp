// The cost analysis computed from the runs a request covers: compute and waiting costs of
// the finished runs, the waste (failed, cancelled, and repeated runs of an unchanged
// commit), per-day points, the most expensive repositories and the largest savings.
#pragma once

#include <cstdint>
#include <vector>

#include "domain/costs.hpp"
#include "domain/run.hpp"
#include "organisation.hpp"

namespace zelk::mock {

// Repositories listed by compute cost, most expensive first; at most this many.
inline constexpr std::size_t MaxCostRepositories = 15;

// `runs` newest first, as the dataset lists them; `now` ends the period.
domain::CostMetrics ComputeCosts(const std::vector<domain::PipelineRun>& runs,
                                 std::int64_t periodDays, Millis now, const Organisation& org);

// Sub-periods of a period ending at `now`: days for up to a month, longer spans beyond so
// that there are never more than about thirty points.
struct Bucket {
  Millis Start = 0;
  Millis End = 0;
};
std::vector<Bucket> BucketsOf(std::int64_t periodDays, Millis now);
// The bucket a time falls into, or -1 outside them all.
std::ptrdiff_t BucketIndex(const std::vector<Bucket>& buckets, Millis at);

}  // namespace zelk::mock
