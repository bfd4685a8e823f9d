// The JSON member names of every record the service sends, and the envelope around each
// successful result: the tables that the field reader walks.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "api/decode.hpp"
#include "api/json_fields.hpp"
#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/inventory.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"

namespace zelk::api {

// Every successful body: the result sits in "data"; other members are ignored.
template <class T>
struct Envelope {
  // There is no initializer here, so a scalar T starts at zero only if the envelope is
  // value-initialised, as in `Envelope<T> e{}`. An absent or null "data" leaves the member
  // untouched and is not reported as a failure.
  T Data;
};

}  // namespace zelk::api

namespace zelk::api::json {

// One partial specialisation serves every result type. T itself must be readable, either through a
// `readValue` overload of its own or through a `Schema`.
template <class T>
struct Schema<Envelope<T>> {
  // This name starts the path of every failure inside a result. A bad duration in the fourth run
  // gathers "durationMs", then "[3].durationMs", then "data[3].durationMs"; no dot is added before
  // a bracket.
  static constexpr Field<Envelope<T>> fields[] = {field<&Envelope<T>::Data>("data")};
};

template <>
struct Schema<APIErrorDetail> {
  static constexpr Field<APIErrorDetail> fields[] = {
      field<&APIErrorDetail::Code>("code"),
      field<&APIErrorDetail::Message>("message"),
  };
};

// A valid JSON object without "error" also reads successfully and leaves `Error` as it was. A
// successful read therefore does not prove that the service sent an error.
template <>
struct Schema<APIErrorResponse> {
  static constexpr Field<APIErrorResponse> fields[] = {field<&APIErrorResponse::Error>("error")};
};

// Jobs that are dropped are read as this type too, so a changed entry matters even to callers that
// keep no jobs.
template <>
struct Schema<domain::Job> {
  using R = domain::Job;
  static constexpr Field<R> fields[] = {
      field<&R::Name>("name"),
      field<&R::Status>("status"),
      field<&R::StartedAt>("startedAt"),
      field<&R::UpdatedAt>("updatedAt"),
  };
};

// `runFieldsWithoutJobs` copies this table, so an entry added here reaches both ways of reading
// runs.
template <>
struct Schema<domain::PipelineRun> {
  using R = domain::PipelineRun;
  // Keep the entries in the order the service sends them. After "id" at index 0 the search starts
  // at index 1 and finds "internalId" with one comparison; an entry out of place still matches,
  // but only after more steps. Whole names are compared, so "commit" cannot take the value of
  // "commitSha".
  static constexpr Field<R> fields[] = {
      field<&R::ID>("id"),
      field<&R::InternalID>("internalId"),
      field<&R::Provider>("provider"),
      field<&R::Repository>("repository"),
      field<&R::Pipeline>("pipeline"),
      field<&R::Branch>("branch"),
      field<&R::Commit>("commit"),
      field<&R::CommitSha>("commitSha"),
      field<&R::CommitTimestamp>("commitTimestamp"),
      field<&R::Status>("status"),
      field<&R::Trigger>("trigger"),
      field<&R::StartedAt>("startedAt"),
      field<&R::UpdatedAt>("updatedAt"),
      field<&R::URL>("url"),
      field<&R::DurationMs>("durationMs"),
      field<&R::Jobs>("jobs"),
  };
};

// The signature must be that of `Field::read`, because the function stands in for the "jobs"
// reader in a table. The run is unnamed since nothing is stored: its `Jobs` stays as it was.
inline bool readAndDropJobs(Reader& reader, domain::PipelineRun&) {
  // The result is passed on, so a failure among the dropped jobs still fails the run.
  return readAndDropItems<domain::Job>(reader);
}

// A run's members with its jobs read and checked as any run's, but kept by none. (A function,
// not a lambda called in place: clang 16 does not take the lambda's result as constant.)
constexpr auto runFieldsWithoutJobs() {
  // The span must be a constant because its size is the array bound in the return type's
  // deduction. The "without" table thus grows with the original.
  constexpr std::span<const Field<domain::PipelineRun>> all = Schema<domain::PipelineRun>::fields;
  // A copy is needed: the shared table is constant and must go on storing jobs for the other
  // readers.
  std::array<Field<domain::PipelineRun>, all.size()> fields{};
  for (std::size_t i = 0; i < all.size(); ++i) {
    fields[i] = all[i];
    // The entry is found by its wire name, not its position, so reordering the table is harmless.
    // Renaming "jobs" in the table requires the same change here; otherwise nothing matches, the
    // code still compiles and the jobs are stored again. Only the reader is replaced: the key must
    // still match, or the jobs would be skipped as an unknown member without being checked as
    // jobs.
    if (fields[i].name == "jobs") fields[i].read = &readAndDropJobs;
  }
  return fields;
}
// The table is a template argument below, so it has to be a compile-time constant with static
// storage. `inline` makes it one object across all translation units.
inline constexpr auto kRunFieldsWithoutJobs = runFieldsWithoutJobs();

// The type of the destination selects this overload, so `Envelope<RunsWithoutJobs>` reads the same
// wire format as a plain list of runs, without a schema of its own.
inline bool readValue(Reader& reader, RunsWithoutJobs& out) {
  return readList(reader, out.Runs, [](Reader& itemReader, domain::PipelineRun& run) {
    return readFields<domain::PipelineRun, kRunFieldsWithoutJobs>(itemReader, run);
  });
}

template <>
struct Schema<domain::Connection> {
  using R = domain::Connection;
  // Names are wire names and need not follow the C++ spelling. "TenantID" in a body still fills
  // "tenantId" through the fallback that ignores case, unless an exact "tenantId" came earlier in
  // the same object.
  static constexpr Field<R> fields[] = {
      field<&R::ID>("id"),
      field<&R::TenantID>("tenantId"),
      field<&R::Provider>("provider"),
      field<&R::ProviderAccountID>("providerAccountId"),
      field<&R::Scopes>("scopes"),
      field<&R::Orgs>("orgs"),
      field<&R::SelectedRepos>("selectedRepos"),
      field<&R::CreatedAt>("createdAt"),
  };
};

template <>
struct Schema<domain::Repository> {
  using R = domain::Repository;
  static constexpr Field<R> fields[] = {
      field<&R::Name>("name"),
      field<&R::Provider>("provider"),
      field<&R::ConnectionID>("connectionId"),
  };
};

template <>
struct Schema<domain::DeploymentFrequency> {
  using R = domain::DeploymentFrequency;
  static constexpr Field<R> fields[] = {
      field<&R::DeploymentsPerDay>("deploymentsPerDay"),
      field<&R::TotalDeployments>("totalDeployments"),
      field<&R::Rating>("rating"),
  };
};

template <>
struct Schema<domain::LeadTime> {
  using R = domain::LeadTime;
  static constexpr Field<R> fields[] = {
      field<&R::MedianMs>("medianMs"),
      field<&R::Rating>("rating"),
  };
};

template <>
struct Schema<domain::ChangeFailureRate> {
  using R = domain::ChangeFailureRate;
  // "totalDeployments" and "rating" also occur in other tables. Each table applies only to its own
  // JSON object, so equal names do not collide.
  static constexpr Field<R> fields[] = {
      field<&R::Rate>("rate"),
      field<&R::FailedDeployments>("failedDeployments"),
      field<&R::TotalDeployments>("totalDeployments"),
      field<&R::Rating>("rating"),
  };
};

template <>
struct Schema<domain::MTTR> {
  using R = domain::MTTR;
  static constexpr Field<R> fields[] = {
      field<&R::MedianMs>("medianMs"),
      field<&R::IncidentCount>("incidentCount"),
      field<&R::Rating>("rating"),
  };
};

// Tables of nested records come before the table that contains them: an explicit specialisation
// must be declared before the first use that would instantiate it.
template <>
struct Schema<domain::DORAMetrics> {
  using R = domain::DORAMetrics;
  static constexpr Field<R> fields[] = {
      field<&R::DeploymentFrequency>("deploymentFrequency"),
      field<&R::LeadTime>("leadTime"),
      field<&R::ChangeFailureRate>("changeFailureRate"),
      field<&R::MTTR>("mttr"),
      field<&R::PeriodDays>("periodDays"),
  };
};

template <>
struct Schema<domain::CostSummary> {
  using R = domain::CostSummary;
  static constexpr Field<R> fields[] = {
      field<&R::TotalComputeCostUsd>("totalComputeCostUsd"),
      field<&R::DeveloperWaitTimeCostUsd>("developerWaitTimeCostUsd"),
      field<&R::TotalWasteUsd>("totalWasteUsd"),
  };
};

template <>
struct Schema<domain::WasteCategory> {
  using R = domain::WasteCategory;
  static constexpr Field<R> fields[] = {
      field<&R::Category>("category"),
      field<&R::Label>("label"),
      field<&R::RunCount>("runCount"),
      field<&R::TotalDurationMs>("totalDurationMs"),
      field<&R::EstimatedCostUsd>("estimatedCostUsd"),
  };
};

template <>
struct Schema<domain::CostTrendPoint> {
  using R = domain::CostTrendPoint;
  static constexpr Field<R> fields[] = {
      field<&R::PeriodStart>("periodStart"),
      field<&R::PeriodEnd>("periodEnd"),
      field<&R::ComputeCostUsd>("computeCostUsd"),
      field<&R::WasteCostUsd>("wasteCostUsd"),
      field<&R::RunCount>("runCount"),
  };
};

template <>
struct Schema<domain::RepositoryCost> {
  using R = domain::RepositoryCost;
  // The search order runs across each row, then down: "runCount" directly follows "repository".
  static constexpr Field<R> fields[] = {
      field<&R::Repository>("repository"),           field<&R::RunCount>("runCount"),
      field<&R::ComputeCostUsd>("computeCostUsd"),   field<&R::WasteCostUsd>("wasteCostUsd"),
      field<&R::WastePercentage>("wastePercentage"),
  };
};

template <>
struct Schema<domain::OptimizationOpportunity> {
  using R = domain::OptimizationOpportunity;
  static constexpr Field<R> fields[] = {
      field<&R::Title>("title"),
      field<&R::Description>("description"),
      field<&R::PotentialSavingsPerMonthUsd>("potentialSavingsPerMonthUsd"),
      field<&R::Repository>("repository"),
      field<&R::Pipeline>("pipeline"),
  };
};

template <>
struct Schema<domain::CostMetrics> {
  using R = domain::CostMetrics;
  // For members that are vectors, null and absent both leave the list as it was, while a null item
  // still takes a slot: `[null, {}]` yields two elements, both with default values.
  static constexpr Field<R> fields[] = {
      field<&R::Summary>("summary"),
      field<&R::WasteBreakdown>("wasteBreakdown"),
      field<&R::TrendPoints>("trendPoints"),
      field<&R::RepositoryBreakdown>("repositoryBreakdown"),
      field<&R::OptimizationOpportunities>("optimizationOpportunities"),
      field<&R::AvailableProviders>("availableProviders"),
      field<&R::AvailableOrganisations>("availableOrganisations"),
  };
};

template <>
struct Schema<domain::PerformanceSummary> {
  using R = domain::PerformanceSummary;
  // The figures are stored as sent; nothing here checks "total" against the other counts. A key
  // unknown to these 12 entries costs 12 exact comparisons and then 12 that ignore case.
  static constexpr Field<R> fields[] = {
      field<&R::Fast>("fast"),
      field<&R::Acceptable>("acceptable"),
      field<&R::Slow>("slow"),
      field<&R::Critical>("critical"),
      field<&R::Total>("total"),
      field<&R::OverallMedianMs>("overallMedianMs"),
      field<&R::OverallP95Ms>("overallP95Ms"),
      field<&R::DegradingCount>("degradingCount"),
      field<&R::ImprovingCount>("improvingCount"),
      field<&R::SuggestionCount>("suggestionCount"),
      field<&R::TotalComputeCostUsd>("totalComputeCostUsd"),
      field<&R::TotalDevWaitCostUsd>("totalDevWaitCostUsd"),
  };
};

template <>
struct Schema<domain::JobPerf> {
  using R = domain::JobPerf;
  static constexpr Field<R> fields[] = {
      field<&R::Name>("name"),
      field<&R::RunCount>("runCount"),
      field<&R::MedianMs>("medianMs"),
      field<&R::AvgMs>("avgMs"),
      field<&R::P95Ms>("p95Ms"),
      field<&R::MinMs>("minMs"),
      field<&R::MaxMs>("maxMs"),
      field<&R::ShareOfPipelineDuration>("shareOfPipelineDuration"),
  };
};

template <>
struct Schema<domain::Suggestion> {
  using R = domain::Suggestion;
  static constexpr Field<R> fields[] = {
      field<&R::Category>("category"),
      field<&R::Severity>("severity"),
      field<&R::Title>("title"),
      field<&R::Description>("description"),
      field<&R::PipelineKey>("pipelineKey"),
      field<&R::JobName>("jobName"),
      field<&R::MetricValue>("metricValue"),
  };
};

template <>
struct Schema<domain::ConfigCheck> {
  using R = domain::ConfigCheck;
  // Names within one table must differ by more than letter case, since the fallback takes the
  // first entry that matches.
  static constexpr Field<R> fields[] = {
      field<&R::Check>("check"),
      field<&R::Label>("label"),
      field<&R::Status>("status"),
      field<&R::Detail>("detail"),
  };
};

template <>
struct Schema<domain::PipelinePerformance> {
  using R = domain::PipelinePerformance;
  // The walk keeps one bit per entry in a 64-bit mask. These 20 entries use bits 0 to 19, and a
  // table with more than 64 would not compile. The "jobs" entry here is unaffected by the
  // replacement made for runs.
  static constexpr Field<R> fields[] = {
      field<&R::Repository>("repository"),
      field<&R::ConnectionID>("connectionId"),
      field<&R::Pipeline>("pipeline"),
      field<&R::Branch>("branch"),
      field<&R::RunCount>("runCount"),
      field<&R::MedianMs>("medianMs"),
      field<&R::AvgMs>("avgMs"),
      field<&R::P95Ms>("p95Ms"),
      field<&R::MinMs>("minMs"),
      field<&R::MaxMs>("maxMs"),
      field<&R::TotalDurationMs>("totalDurationMs"),
      field<&R::AttendedDurationMs>("attendedDurationMs"),
      field<&R::ComputeCostUsd>("computeCostUsd"),
      field<&R::DevWaitCostUsd>("devWaitCostUsd"),
      field<&R::Trend>("trend"),
      field<&R::TrendChangePercent>("trendChangePercent"),
      field<&R::Rating>("rating"),
      field<&R::Jobs>("jobs"),
      field<&R::Suggestions>("suggestions"),
      field<&R::ConfigChecks>("configChecks"),
  };
};

template <>
struct Schema<domain::PerformanceConnection> {
  using R = domain::PerformanceConnection;
  static constexpr Field<R> fields[] = {
      field<&R::ConnectionID>("connectionId"),
      field<&R::Provider>("provider"),
      field<&R::ProviderAccountID>("providerAccountId"),
      field<&R::Pipelines>("pipelines"),
  };
};

template <>
struct Schema<domain::PerformanceTrendPoint> {
  using R = domain::PerformanceTrendPoint;
  static constexpr Field<R> fields[] = {
      field<&R::PeriodStart>("periodStart"), field<&R::PeriodEnd>("periodEnd"),
      field<&R::MedianMs>("medianMs"),       field<&R::P95Ms>("p95Ms"),
      field<&R::RunCount>("runCount"),
  };
};

template <>
struct Schema<domain::PerformanceMetrics> {
  using R = domain::PerformanceMetrics;
  // Failures below this level gather one step per nesting level, for example
  // "connections[0].pipelines[2].medianMs", before the envelope puts "data." in front.
  static constexpr Field<R> fields[] = {
      field<&R::Summary>("summary"),
      field<&R::Connections>("connections"),
      field<&R::TrendPoints>("trendPoints"),
      field<&R::TopSuggestions>("topSuggestions"),
  };
};

}  // namespace zelk::api::json
