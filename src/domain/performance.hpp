// The service's pipeline performance analysis: speed ratings, timings, trends, suggestions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelk::domain {

// The numbers default to 0, so a field left unset reads the same as a measured zero, unlike the
// optional fields below.
struct PerformanceSummary {
  std::int64_t Fast = 0;
  std::int64_t Acceptable = 0;
  std::int64_t Slow = 0;
  std::int64_t Critical = 0;
  std::int64_t Total = 0;
  std::int64_t OverallMedianMs = 0;
  std::int64_t OverallP95Ms = 0;
  std::int64_t DegradingCount = 0;
  std::int64_t ImprovingCount = 0;
  std::int64_t SuggestionCount = 0;
  double TotalComputeCostUsd = 0;
  double TotalDevWaitCostUsd = 0;
  bool operator==(const PerformanceSummary&) const = default;
};

struct JobPerf {
  std::string Name;
  std::int64_t RunCount = 0;
  std::int64_t MedianMs = 0;
  std::int64_t AvgMs = 0;
  std::int64_t P95Ms = 0;
  std::int64_t MinMs = 0;
  std::int64_t MaxMs = 0;
  double ShareOfPipelineDuration = 0;
  bool operator==(const JobPerf&) const = default;
};

// Held by value both in a pipeline's Suggestions and in the overall TopSuggestions, so an edit to
// one list leaves the other as it was. PipelineKey is text, not a pointer into the connections, so
// it survives their being copied or moved.
struct Suggestion {
  std::string Category;
  std::string Severity;
  std::string Title;
  std::string Description;
  std::string PipelineKey;
  std::optional<std::string> JobName;  // absent (null or missing) differs from empty
  double MetricValue = 0;
  bool operator==(const Suggestion&) const = default;
};

struct ConfigCheck {
  std::string Check;
  std::string Label;
  std::string Status;
  // Check for a value before dereferencing: reading an absent one is undefined. In the comparison
  // an absent Detail equals only another absent one.
  std::optional<std::string> Detail;  // absent (null or missing) differs from empty
  bool operator==(const ConfigCheck&) const = default;
};

// The three lists are owned by value, so copying a pipeline copies each job, suggestion and check
// with its strings. Equality goes through the fields in declaration order and stops at the first
// difference, which leaves the lists until last.
struct PipelinePerformance {
  std::string Repository;
  std::string ConnectionID;
  std::string Pipeline;
  std::string Branch;
  std::int64_t RunCount = 0;
  std::int64_t MedianMs = 0;
  std::int64_t AvgMs = 0;
  std::int64_t P95Ms = 0;
  std::int64_t MinMs = 0;
  std::int64_t MaxMs = 0;
  std::int64_t TotalDurationMs = 0;
  std::int64_t AttendedDurationMs = 0;
  double ComputeCostUsd = 0;
  double DevWaitCostUsd = 0;
  std::string Trend;
  double TrendChangePercent = 0;
  std::string Rating;
  std::vector<JobPerf> Jobs;
  std::vector<Suggestion> Suggestions;
  std::vector<ConfigCheck> ConfigChecks;
  bool operator==(const PipelinePerformance&) const = default;
};

struct PerformanceConnection {
  std::string ConnectionID;
  std::string Provider;
  std::string ProviderAccountID;
  std::vector<PipelinePerformance> Pipelines;
  bool operator==(const PerformanceConnection&) const = default;
};

struct PerformanceTrendPoint {
  std::string PeriodStart;
  std::string PeriodEnd;
  std::int64_t MedianMs = 0;
  std::int64_t P95Ms = 0;
  std::int64_t RunCount = 0;
  bool operator==(const PerformanceTrendPoint&) const = default;
};

// Connections own their pipelines, which own their jobs, so a copy is deep. The dashboard shares
// one const object by pointer instead, and the new model made for each message copies only that
// pointer.
struct PerformanceMetrics {
  PerformanceSummary Summary;
  std::vector<PerformanceConnection> Connections;
  std::vector<PerformanceTrendPoint> TrendPoints;
  std::vector<Suggestion> TopSuggestions;
  bool operator==(const PerformanceMetrics&) const = default;
};

}  // namespace zelk::domain
