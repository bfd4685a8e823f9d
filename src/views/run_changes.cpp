#include "views/run_changes.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace zelk::views {
namespace {

// The job of `run` named `name`; looked up at `index` first, where it stays while the service
// keeps its job order, so following a run is linear in its jobs.
const domain::Job* jobNamed(const domain::PipelineRun& run, std::string_view name,
                            std::size_t index) {
  if (index < run.Jobs.size() && run.Jobs[index].Name == name) return &run.Jobs[index];
  const auto found =
      std::ranges::find_if(run.Jobs, [&](const domain::Job& job) { return job.Name == name; });
  return found == run.Jobs.end() ? nullptr : &*found;
}

}  // namespace

std::vector<std::string> RenderRunChanges(const domain::PipelineRun* previous,
                                          const domain::PipelineRun& current) {
  std::vector<std::string> lines;
  if (previous == nullptr || previous->Status != current.Status) {
    lines.push_back(fmt::format("run {}: {}", current.ID, current.Status));
  }
  for (std::size_t i = 0; i < current.Jobs.size(); ++i) {
    const domain::Job& job = current.Jobs[i];
    const domain::Job* before = previous == nullptr ? nullptr : jobNamed(*previous, job.Name, i);
    if (before == nullptr || before->Status != job.Status) {
      lines.push_back(fmt::format("job {}: {}", job.Name, job.Status));
    }
  }
  return lines;
}

}  // namespace zelk::views
