// The organisation's pipeline runs as time passes: a week of history before the origin and
// a steady stream of live runs after it, which queue, run job by job and finish (about one
// in ten failing) while a client watches. The state at an instant is a pure function of the
// seed, the history size and that instant, so tests can pin it and every refresh of a
// running mock sees change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "domain/run.hpp"
#include "organisation.hpp"
#include "timestamp.hpp"

namespace zelk::mock {

// The pause between two live runs, and the longest any run takes from creation to end.
inline constexpr Millis LiveRunInterval = 6 * Second;
inline constexpr Millis LongestRun = 26 * Minute;

class Dataset {
 public:
  // historyRuns 0 picks a size that fits the organisation (about a dozen runs per
  // repository and day).
  Dataset(std::uint64_t seed, std::size_t historyRuns, Millis origin);

  const Organisation& Org() const { return org_; }
  Millis Origin() const { return origin_; }
  std::size_t HistoryRuns() const { return historyRuns_; }

  // The runs that exist at `now`, newest first; with periodDays above 0 only those updated
  // within that many days before `now`.
  std::vector<domain::PipelineRun> Runs(Millis now, std::int64_t periodDays) const;
  // The run with that id as it is at `now`.
  std::optional<domain::PipelineRun> FindRun(std::string_view id, Millis now) const;

 private:
  struct Plan;
  Plan planOf(std::size_t index) const;
  domain::PipelineRun runAt(const Plan& plan, Millis now) const;
  static Millis updatedAt(const Plan& plan, Millis now);
  // Indexes of the runs created at or before `now`: [0, runCountAt(now)).
  std::size_t runCountAt(Millis now) const;
  Millis createdAt(std::size_t index) const;

  std::uint64_t seed_;
  std::size_t historyRuns_;
  Millis origin_;
  Organisation org_;
  std::vector<double> cumulativeWeights_;
};

}  // namespace zelk::mock
