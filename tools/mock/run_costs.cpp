#include "run_costs.hpp"

#include <cmath>

namespace zelk::mock {

namespace {

// Hosted runners by the minute; jenkins runs on the organisation's own machines.
double pricePerMinute(std::string_view provider) {
  if (provider == "github") return 0.008;
  if (provider == "gitlab") return 0.010;
  if (provider == "bitbucket") return 0.010;
  return 0.004;
}

// A developer at 75 USD an hour, a quarter of whose attention a waiting run takes.
constexpr double developerPerMinute = 75.0 / 60.0;
constexpr double attentionShare = 0.25;

double minutesOf(const domain::PipelineRun& run) {
  return static_cast<double>(run.DurationMs) / 60'000.0;
}

}  // namespace

double ComputeCostUsd(const domain::PipelineRun& run) {
  return minutesOf(run) * pricePerMinute(run.Provider);
}

bool IsAttended(const domain::PipelineRun& run) {
  return run.Trigger == "push" || run.Trigger == "pull_request";
}

double DevWaitCostUsd(const domain::PipelineRun& run) {
  return IsAttended(run) ? minutesOf(run) * developerPerMinute * attentionShare : 0.0;
}

double Cents(double usd) { return std::round(usd * 100.0) / 100.0; }

}  // namespace zelk::mock
