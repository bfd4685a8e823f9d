/*
 * Starts from a selection of the whole list and, when a field is set, narrows it by testing each
 * run; either way the caller gets a shared, immutable selection.
 */
#include "views/filter.hpp"

#include <memory>
#include <utility>

#include "core/text.hpp"

namespace zelk::views {

bool Filter::IsActive() const {
  // A Status of "all" counts as active too; matches then lets every status through.
  return !RepoPattern.empty() || !Status.empty() || !Branch.empty() || !Provider.empty() ||
         !Commit.empty();
}

bool Filter::matches(const domain::PipelineRun& run) const {
  // Case-sensitive substring test: "api" admits "org/api-gateway" but not "org/API".
  if (!RepoPattern.empty() && run.Repository.find(RepoPattern) == std::string::npos) return false;
  if (!Status.empty() && Status != kAnyStatus && run.Status != Status) return false;
  if (!Branch.empty() && run.Branch != Branch) return false;
  if (!Provider.empty() && run.Provider != Provider) return false;
  if (!Commit.empty() && !StartsWithIgnoringAsciiCase(run.CommitSha, Commit)) return false;
  return true;
}

domain::SelectedRuns Filter::Apply(const domain::RunList& runs) const {
  domain::RunSelection all = domain::RunSelection::All(runs);
  if (!IsActive()) return std::make_shared<const domain::RunSelection>(std::move(all));
  return std::make_shared<const domain::RunSelection>(
      all.Where([this](const domain::PipelineRun& run) { return matches(run); }));
}

}  // namespace zelk::views
