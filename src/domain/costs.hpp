// The service's cost analysis: totals, waste, per-repository costs and savings suggestions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelk::domain {

// Amounts are doubles in US dollars and the defaulted comparison is exact: two totals a rounding
// step apart are unequal, and a NaN does not equal itself.
struct CostSummary {
  double TotalComputeCostUsd = 0;
  double DeveloperWaitTimeCostUsd = 0;
  double TotalWasteUsd = 0;
  bool operator==(const CostSummary&) const = default;
};

struct WasteCategory {
  std::string Category;
  std::string Label;
  std::int64_t RunCount = 0;
  std::int64_t TotalDurationMs = 0;
  double EstimatedCostUsd = 0;
  bool operator==(const WasteCategory&) const = default;
};

// The period's bounds are plain text, so equality compares spelling: one instant written two ways
// gives two unequal points.
struct CostTrendPoint {
  std::string PeriodStart;
  std::string PeriodEnd;
  double ComputeCostUsd = 0;
  double WasteCostUsd = 0;
  std::int64_t RunCount = 0;
  bool operator==(const CostTrendPoint&) const = default;
};

struct RepositoryCost {
  std::string Repository;
  std::int64_t RunCount = 0;
  double ComputeCostUsd = 0;
  double WasteCostUsd = 0;
  double WastePercentage = 0;  // already in percent: 12.5 is 12.5 %
  bool operator==(const RepositoryCost&) const = default;
};

struct OptimizationOpportunity {
  std::string Title;
  std::string Description;
  double PotentialSavingsPerMonthUsd = 0;
  std::string Repository;
  std::string Pipeline;
  bool operator==(const OptimizationOpportunity&) const = default;
};

// The dashboard holds this behind a shared pointer that is null until an answer arrives; a
// default-constructed value is not that state and would go to the renderer as a report. Lists
// compare element by element, so the same repositories in another order are unequal.
struct CostMetrics {
  CostSummary Summary;
  std::vector<WasteCategory> WasteBreakdown;
  std::vector<CostTrendPoint> TrendPoints;
  std::vector<RepositoryCost> RepositoryBreakdown;
  std::vector<OptimizationOpportunity> OptimizationOpportunities;
  std::vector<std::string> AvailableProviders;
  std::vector<std::string> AvailableOrganisations;
  bool operator==(const CostMetrics&) const = default;
};

}  // namespace zelk::domain
