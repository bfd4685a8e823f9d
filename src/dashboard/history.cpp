#include "dashboard/history.hpp"

#include <chrono>
#include <string>
#include <unordered_set>

namespace zelk::dashboard {

std::vector<domain::PipelineRun> appendHistory(const std::vector<domain::PipelineRun>& history,
                                               const std::vector<domain::PipelineRun>& fetched,
                                               TimePoint now) {
  const TimePoint cutoff = now - std::chrono::hours(168);
  std::vector<domain::PipelineRun> merged;
  merged.reserve(fetched.size() + history.size());
  // One hash set of keys keeps the merge linear in both lists.
  std::unordered_set<std::string> keys;
  keys.reserve(fetched.size() + history.size());
  for (const domain::PipelineRun& run : fetched) {
    keys.insert(run.Key());
    merged.push_back(run);
  }
  for (const domain::PipelineRun& run : history) {
    if (run.UpdatedAtTime() < cutoff) continue;
    if (!keys.insert(run.Key()).second) continue;
    merged.push_back(run);
  }
  return merged;
}

std::vector<domain::PipelineRun> appendHistory(const std::vector<domain::PipelineRun>& history,
                                               const std::vector<domain::PipelineRun>& fetched) {
  return appendHistory(history, fetched, Now());
}

}  // namespace zelk::dashboard
