// The run history: every run seen by any successful fetch in the last seven days, so the
// trends and failure screens work on the union of all fetches, not on the latest list only.
//
// A refresh can bring 100,000 runs every few seconds, and each is merged into the history on
// the fetch's worker thread (on the loop's only when the answer meets a history that changed
// meanwhile), so the history does not copy runs: it points into the fetched lists themselves
// and keeps those lists alive. To keep that from holding on to whole lists for the sake of a few
// runs, a list stays shared only while at least half of its runs are still in the history;
// the few left of any other list are copied into a small list of their own, with texts of
// their own, so that they keep neither that list nor the response it was decoded from. So
// the history never keeps more than twice the runs it shows, and each run is copied a
// bounded number of times over its life.
#pragma once

#include <cstdint>
#include <vector>

#include "core/clock.hpp"
#include "domain/run.hpp"
#include "domain/runs.hpp"

namespace zelk::dashboard {

class RunHistory {
 public:
  // The runs in history order: the latest fetch first.
  domain::Runs Runs() const { return runs_; }
  std::size_t size() const { return runs_.size(); }

 private:
  friend RunHistory appendHistory(const RunHistory& history, const domain::RunList& fetched,
                                  TimePoint now);

  void add(const domain::PipelineRun* run, std::uint32_t list);

  std::vector<const domain::PipelineRun*> runs_;
  // For each run, the index in lists_ of the list that holds it.
  std::vector<std::uint32_t> listOf_;
  std::vector<domain::RunList> lists_;
};

// The fetched runs first, all of them and in their order, then the runs of `history` that
// are not older than seven days before `now` and whose key the result does not hold yet, in
// their previous order. Neither input changes.
RunHistory appendHistory(const RunHistory& history, const domain::RunList& fetched, TimePoint now);

}  // namespace zelk::dashboard
