// The organisation's pipeline runs as time passes: a week of history before the origin and
// a steady stream of live runs after it, which queue, run job by job and finish (about one
// in ten failing) while a client watches. The state at an instant is a pure function of the
// seed, the history size and that instant, so tests can pin it and every refresh of a
// running mock sees change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "domain/run.hpp"
#include "organisation.hpp"
#include "run_view.hpp"
#include "timestamp.hpp"

namespace zelk::mock {

// The pause between two live runs, and the longest any run takes from creation to end.
inline constexpr Millis LiveRunInterval = 6 * Second;
inline constexpr Millis LongestRun = 26 * Minute;

// Lets a caller that remembers runs which have ended (see EndedRuns) skip them: a run whose
// end EndedAt reports is neither built nor visited, Recall takes its place in the order.
struct RunRecall {
  std::function<std::optional<Millis>(std::size_t index)> EndedAt;
  std::function<void(std::size_t index)> Recall;
};

class Dataset {
 public:
  // historyRuns 0 picks a size that fits the organisation (about a dozen runs per
  // repository and day).
  Dataset(std::uint64_t seed, std::size_t historyRuns, Millis origin);

  const Organisation& Org() const { return org_; }
  Millis Origin() const { return origin_; }
  std::size_t HistoryRuns() const { return historyRuns_; }
  // How many runs exist at `now`, whatever their age.
  std::size_t RunCountAt(Millis now) const;

  // Visits the runs that exist at `now`, newest first; with periodDays above 0 only those
  // updated within that many days before `now`.
  void ForEachRun(Millis now, std::int64_t periodDays,
                  const std::function<void(const RunView&)>& visit,
                  const RunRecall* recall = nullptr) const;
  // Visits the run with that id as it is at `now`; false when there is none.
  bool VisitRun(std::string_view id, Millis now,
                const std::function<void(const RunView&)>& visit) const;

  // The same runs as records.
  std::vector<domain::PipelineRun> Runs(Millis now, std::int64_t periodDays) const;
  std::optional<domain::PipelineRun> FindRun(std::string_view id, Millis now) const;

 private:
  struct Plan;
  Plan planOf(std::size_t index) const;
  void visitAt(std::size_t index, const Plan& plan, Millis now, std::vector<JobView>& jobs,
               const std::function<void(const RunView&)>& visit) const;
  static Millis updatedAt(const Plan& plan, Millis now);
  Millis createdAt(std::size_t index) const;

  std::uint64_t seed_;
  std::size_t historyRuns_;
  Millis origin_;
  Organisation org_;
  std::vector<double> cumulativeWeights_;
};

}  // namespace zelk::mock
