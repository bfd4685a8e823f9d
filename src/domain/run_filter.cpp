/*
 * Tests runs against up to five conditions, where an empty one admits any run. filterRuns copies
 * the passing runs into a new list, while Filter turns its own fields into the same conditions and
 * selects runs by reference. Filter uses its Status in two ways: as it stands to decide whether it
 * is active, and with "all" made empty to test the runs.
 */
#include "domain/run_filter.hpp"

#include <memory>
#include <utility>

#include "core/text.hpp"

namespace zelk::domain {

bool RunConditions::AnySet() const {
  return !Repository.empty() || !Status.empty() || !Branch.empty() || !Provider.empty() ||
         !Commit.empty();
}

bool RunConditions::Admits(const PipelineRun& run) const {
  return (Repository.empty() || run.Repository.View().find(Repository) != std::string_view::npos) &&
         (Status.empty() || run.Status == Status) && (Branch.empty() || run.Branch == Branch) &&
         (Provider.empty() || run.Provider == Provider) &&
         (Commit.empty() || StartsWithIgnoringAsciiCase(run.CommitSha, Commit));
}

std::vector<PipelineRun> filterRuns(const std::vector<PipelineRun>& runs,
                                    const RunConditions& conditions) {
  std::vector<PipelineRun> kept;
  for (const PipelineRun& run : runs) {
    if (conditions.Admits(run)) kept.push_back(run);
  }
  return kept;
}

// The views point into this Filter's strings, so the result must not outlive them or be used after
// they change.
RunConditions Filter::conditions(std::string_view status) const {
  return {.Repository = RepoPattern,
          .Status = status,
          .Branch = Branch,
          .Provider = Provider,
          .Commit = Commit};
}

// "all" sets no condition on the status, yet still makes the filter active.
bool Filter::IsActive() const { return conditions(Status).AnySet(); }

std::string_view Filter::RequiredStatus() const {
  return Status == kAnyStatus ? std::string_view() : std::string_view(Status);
}

SelectedRuns Filter::Apply(const RunList& runs) const {
  RunSelection all = RunSelection::All(runs);
  // An inactive filter skips the test of each run and selects the whole list.
  if (!IsActive()) return std::make_shared<const RunSelection>(std::move(all));
  // Which conditions apply is worked out once for the whole list, not again for each run.
  return std::make_shared<const RunSelection>(
      all.Where([matches = conditions(RequiredStatus())](const PipelineRun& run) {
        return matches.Admits(run);
      }));
}

}  // namespace zelk::domain
