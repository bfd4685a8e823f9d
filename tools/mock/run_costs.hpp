// What a finished run costs: the provider's compute price and the developer time spent
// waiting on runs that someone started by hand (pushes and pull requests).
#pragma once

#include "domain/run.hpp"

namespace zelk::mock {

double ComputeCostUsd(const domain::PipelineRun& run);
// Runs that a developer waits for; scheduled and manual runs are nobody's wait.
bool IsAttended(const domain::PipelineRun& run);
double DevWaitCostUsd(const domain::PipelineRun& run);
// Amounts rounded to whole cents, as the service reports money.
double Cents(double usd);

}  // namespace zelk::mock
