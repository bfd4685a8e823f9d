// What changed in a run between two fetches, one line per change of the run's status or of a
// job's status: how "zelk run --watch" reports progress where it cannot redraw.
#pragma once

#include <string>
#include <vector>

#include "domain/run.hpp"

namespace zelk::views {

// "run <id>: <status>" when the run's status changed, then "job <name>: <status>" for each job
// whose status changed or that is new, in the run's job order. With no previous fetch every
// status is new. Lines carry no line break.
std::vector<std::string> RenderRunChanges(const domain::PipelineRun* previous,
                                          const domain::PipelineRun& current);

}  // namespace zelk::views
