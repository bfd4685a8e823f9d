#include "views/filter.hpp"

#include <vector>

namespace zelk::views {

bool Filter::IsActive() const {
  return !RepoPattern.empty() || !Status.empty() || !Branch.empty() || !Provider.empty();
}

bool Filter::matches(const domain::PipelineRun& run) const {
  if (!RepoPattern.empty() && run.Repository.find(RepoPattern) == std::string::npos) return false;
  if (!Status.empty() && Status != "all" && run.Status != Status) return false;
  if (!Branch.empty() && run.Branch != Branch) return false;
  if (!Provider.empty() && run.Provider != Provider) return false;
  return true;
}

domain::RunList Filter::Apply(const domain::RunList& runs) const {
  if (!IsActive()) return runs;
  auto passing = std::make_shared<std::vector<domain::PipelineRun>>();
  if (runs) {
    for (const domain::PipelineRun& run : *runs) {
      if (matches(run)) passing->push_back(run);
    }
  }
  return passing;
}

}  // namespace zelk::views
