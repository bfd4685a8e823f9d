// The four DORA metrics computed from the runs a request covers. Deployments are the
// finished "deploy" runs on "main" (cancelled ones do not count); an incident opens with a
// failed deployment of a repository and closes with its next successful one.
#pragma once

#include <cstdint>
#include <vector>

#include "domain/dora.hpp"
#include "domain/run.hpp"

namespace zelk::mock {

bool IsDeployment(const domain::PipelineRun& run);

// `runs` newest first, as the dataset lists them.
domain::DORAMetrics ComputeDORA(const std::vector<domain::PipelineRun>& runs,
                                std::int64_t periodDays);

}  // namespace zelk::mock
