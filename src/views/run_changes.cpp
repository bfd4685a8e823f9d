#include "views/run_changes.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace zelk::views {
namespace {

// The job of `run` named `name`; looked up at `index` first, where it stays while the service
// keeps its job order, so following a run is linear in its jobs.
std::optional<domain::Job> jobNamed(const domain::PipelineRun& run, std::string_view name,
                                    std::size_t index) {
  if (index < run.Jobs.size()) {
    if (domain::Job job = run.Jobs[index]; job.Name == name) return job;
  }
  const auto found =
      std::ranges::find_if(run.Jobs, [&](const domain::Job& job) { return job.Name == name; });
  return found == run.Jobs.end() ? std::nullopt : std::optional(*found);
}

}  // namespace

std::vector<std::string> RenderRunChanges(const domain::PipelineRun* previous,
                                          const domain::PipelineRun& current) {
  std::vector<std::string> lines;
  if (previous == nullptr || previous->Status != current.Status) {
    lines.push_back(fmt::format("run {}: {}", current.ID, current.Status));
  }
  for (std::size_t i = 0; i < current.Jobs.size(); ++i) {
    const domain::Job job = current.Jobs[i];
    const std::optional<domain::Job> before =
        previous == nullptr ? std::nullopt : jobNamed(*previous, job.Name, i);
    if (!before || before->Status != job.Status) {
      lines.push_back(fmt::format("job {}: {}", job.Name, job.Status));
    }
  }
  return lines;
}

}  // namespace zelk::views
