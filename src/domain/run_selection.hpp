// Some runs of one list, in its order, by pointer. The selection holds the list, so the
// pointers stay valid as long as it lives: filtering a list of 100,000 runs copies none of
// them, and a filtered list costs eight bytes a run.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "domain/run.hpp"
#include "domain/runs.hpp"

namespace zelk::domain {

class RunSelection {
 public:
  // Selects nothing.
  RunSelection() = default;
  // Every run of `list`, which may be null (no runs).
  static RunSelection All(RunList list);

  // The runs of this selection for which `keep` is true, over the same list.
  template <class Predicate>
  RunSelection Where(Predicate keep) const {
    RunSelection narrowed;
    narrowed.list_ = list_;
    for (const PipelineRun* run : runs_) {
      if (keep(*run)) narrowed.runs_.push_back(run);
    }
    return narrowed;
  }

  domain::Runs Runs() const { return runs_; }
  std::size_t size() const { return runs_.size(); }
  bool empty() const { return runs_.empty(); }
  const PipelineRun& operator[](std::size_t index) const { return *runs_[index]; }

 private:
  RunList list_;
  std::vector<const PipelineRun*> runs_;
};

// A selection replaced whole, never changed in place, so copies of a model can share it.
using SelectedRuns = std::shared_ptr<const RunSelection>;

}  // namespace zelk::domain
