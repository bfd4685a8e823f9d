// The service's name for each field of its records, in the order it sends them: one table per
// record, so that the decoder fills a field from the member of that name and the JSON output
// writes it back under the same name, in the same order, and the two cannot drift. Plain data:
// how a table is walked is each side's own business.
#pragma once

#include <string_view>
#include <tuple>
#include <type_traits>

#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/inventory.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"

namespace zelk::domain {

// One field under its member name. A time the service may leave out is marked, since each
// holder of such a record keeps its times its own way and writes them accordingly.
template <class Record, class T, bool Time = false>
struct WireMember {
  // Fixed in the type, so code that walks a table can tell a time from other fields with `if
  // constexpr`.
  static constexpr bool IsTime = Time;
  // A view, not a copy: the characters have to outlive the table. The tables below pass string
  // literals, which last as long as the program.
  std::string_view Name;
  // Says which field, not whose: it is applied as `record.*Field`, to read or to fill, so one
  // constant table serves all records of the type.
  T Record::*Field;
};

// Record and T are deduced from the pointer, so an entry spells out only the name and the field. A
// field inherited from a base class has the base in its pointer type, and Record is then that
// base.
template <class Record, class T>
constexpr WireMember<Record, T> Member(std::string_view name, T Record::*field) {
  return {name, field};
}

// Differs from Member only in the flag of the type it returns. Marking a field changes nothing for
// WireName, which compares the pointers and not the flag.
template <class Record, class T>
constexpr WireMember<Record, T, true> TimeMember(std::string_view name, T Record::*field) {
  return {name, field};
}

// The member table of a record: each record type specialises it with
// `static constexpr std::tuple kList`.
template <class Record>
struct WireMembers;

// The general WireMembers is declared but not defined, so for a record without a table the answer
// is false, not a compile error. The specialisation must be visible wherever the question is
// asked, as the answer for a type may not change within a program.
template <class Record>
concept HasWireMembers = requires {
  WireMembers<Record>::kList;
};

// Undefined for anything but a pointer to a member, so WireName refuses other arguments at compile
// time.
template <class FieldPointer>
struct FieldRecord;
// Matches the pointer type and takes it apart: for a field of type T declared in PipelineRun, the
// pointer is a `T PipelineRun::*` and Type is PipelineRun.
template <class Record, class T>
struct FieldRecord<T Record::*> {
  using Type = Record;
};

// Whether the table entry `member` is the one of `Field`.
template <auto Field, class Member>
constexpr bool IsEntryOf(const Member& member) {
  // Pointers to fields of different types cannot be compared, so the comparison is compiled only
  // where the types agree. `decltype(member.Field)` gives the declared type; in extra parentheses
  // it would be a const reference, which never equals the type of Field.
  if constexpr (std::is_same_v<decltype(member.Field), decltype(Field)>) {
    return member.Field == Field;
  } else {
    return false;
  }
}

// The name under which its record's table lists `Field` (empty when it does not), so that code
// asking about one member names the field rather than writing its name again.
template <auto Field>
constexpr std::string_view WireName() {
  std::string_view name;
  // Folds over the entries from left to right; one that does not match assigns `name` to itself.
  // For `&PipelineRun::Status` the name stays empty through nine entries, becomes "status" at the
  // tenth and is kept by the six after it. If a table listed a field twice, the later name would
  // win.
  std::apply(
      [&name](const auto&... member) {
        ((name = IsEntryOf<Field>(member) ? member.Name : name), ...);
      },
      WireMembers<typename FieldRecord<decltype(Field)>::Type>::kList);
  // Points at the literal in the table, so the result stays valid after the call.
  return name;
}

// A job's and a run's members, for any record with their field names: the local service keeps
// its own view of runs, with instants for times, under the same table.
template <class Job>
struct JobWireMembers {
  // Job is the template parameter here, not the record of that name. Only the field names are
  // fixed: their types may differ from one record to the next, and a record lacking one of these
  // fields fails to compile when its table is used.
  static constexpr std::tuple kList{
      Member("name", &Job::Name),
      Member("status", &Job::Status),
      TimeMember("startedAt", &Job::StartedAt),
      TimeMember("updatedAt", &Job::UpdatedAt),
  };
};

template <class Run>
struct RunWireMembers {
  // Three of the sixteen entries are marked as times: commitTimestamp, startedAt and updatedAt.
  // The position of a line counts, as the output follows it.
  static constexpr std::tuple kList{
      Member("id", &Run::ID),
      Member("internalId", &Run::InternalID),
      Member("provider", &Run::Provider),
      Member("repository", &Run::Repository),
      Member("pipeline", &Run::Pipeline),
      Member("branch", &Run::Branch),
      Member("commit", &Run::Commit),
      Member("commitSha", &Run::CommitSha),
      TimeMember("commitTimestamp", &Run::CommitTimestamp),
      Member("status", &Run::Status),
      Member("trigger", &Run::Trigger),
      TimeMember("startedAt", &Run::StartedAt),
      TimeMember("updatedAt", &Run::UpdatedAt),
      Member("url", &Run::URL),
      Member("durationMs", &Run::DurationMs),
      Member("jobs", &Run::Jobs),
  };
};

// Inherits `kList`, so the list is written once and still found as `WireMembers<Job>::kList`, like
// a table written in place.
template <>
struct WireMembers<Job> : JobWireMembers<Job> {};
// A job as a list keeps it, read straight into its places.
template <>
struct WireMembers<JobList::Record> : JobWireMembers<JobList::Record> {};

template <>
struct WireMembers<PipelineRun> : RunWireMembers<PipelineRun> {};

template <>
struct WireMembers<Connection> {
  using R = Connection;
  static constexpr std::tuple kList{
      Member("id", &R::ID),
      Member("tenantId", &R::TenantID),
      Member("provider", &R::Provider),
      Member("providerAccountId", &R::ProviderAccountID),
      Member("scopes", &R::Scopes),
      Member("orgs", &R::Orgs),
      Member("selectedRepos", &R::SelectedRepos),
      TimeMember("createdAt", &R::CreatedAt),
  };
};

template <>
struct WireMembers<Repository> {
  using R = Repository;
  // Changing the case of the first letter does not turn a field name into its member name:
  // ConnectionID goes under connectionId, and a run's URL under url. Hence each name is written
  // out.
  static constexpr std::tuple kList{
      Member("name", &R::Name),
      Member("provider", &R::Provider),
      Member("connectionId", &R::ConnectionID),
  };
};

template <>
struct WireMembers<DeploymentFrequency> {
  using R = DeploymentFrequency;
  static constexpr std::tuple kList{
      Member("deploymentsPerDay", &R::DeploymentsPerDay),
      Member("totalDeployments", &R::TotalDeployments),
      Member("rating", &R::Rating),
  };
};

template <>
struct WireMembers<LeadTime> {
  using R = LeadTime;
  static constexpr std::tuple kList{
      Member("medianMs", &R::MedianMs),
      Member("rating", &R::Rating),
  };
};

template <>
struct WireMembers<ChangeFailureRate> {
  using R = ChangeFailureRate;
  // DeploymentFrequency lists a totalDeployments too. The two do not clash, since a lookup starts
  // from the record that the field pointer belongs to.
  static constexpr std::tuple kList{
      Member("rate", &R::Rate),
      Member("failedDeployments", &R::FailedDeployments),
      Member("totalDeployments", &R::TotalDeployments),
      Member("rating", &R::Rating),
  };
};

template <>
struct WireMembers<MTTR> {
  using R = MTTR;
  static constexpr std::tuple kList{
      Member("medianMs", &R::MedianMs),
      Member("incidentCount", &R::IncidentCount),
      Member("rating", &R::Rating),
  };
};

template <>
struct WireMembers<DORAMetrics> {
  using R = DORAMetrics;
  // Qualified by R, names such as LeadTime and MTTR mean the fields of this record, not the record
  // types of the same names in the namespace.
  static constexpr std::tuple kList{
      Member("deploymentFrequency", &R::DeploymentFrequency),
      Member("leadTime", &R::LeadTime),
      Member("changeFailureRate", &R::ChangeFailureRate),
      Member("mttr", &R::MTTR),
      Member("periodDays", &R::PeriodDays),
  };
};

template <>
struct WireMembers<CostSummary> {
  using R = CostSummary;
  static constexpr std::tuple kList{
      Member("totalComputeCostUsd", &R::TotalComputeCostUsd),
      Member("developerWaitTimeCostUsd", &R::DeveloperWaitTimeCostUsd),
      Member("totalWasteUsd", &R::TotalWasteUsd),
  };
};

template <>
struct WireMembers<WasteCategory> {
  using R = WasteCategory;
  static constexpr std::tuple kList{
      Member("category", &R::Category),
      Member("label", &R::Label),
      Member("runCount", &R::RunCount),
      Member("totalDurationMs", &R::TotalDurationMs),
      Member("estimatedCostUsd", &R::EstimatedCostUsd),
  };
};

template <>
struct WireMembers<CostTrendPoint> {
  using R = CostTrendPoint;
  // The period's bounds are plain members, unlike a connection's createdAt, so code that tests
  // IsTime treats them like any other field.
  static constexpr std::tuple kList{
      Member("periodStart", &R::PeriodStart),
      Member("periodEnd", &R::PeriodEnd),
      Member("computeCostUsd", &R::ComputeCostUsd),
      Member("wasteCostUsd", &R::WasteCostUsd),
      Member("runCount", &R::RunCount),
  };
};

template <>
struct WireMembers<RepositoryCost> {
  using R = RepositoryCost;
  static constexpr std::tuple kList{
      Member("repository", &R::Repository),           Member("runCount", &R::RunCount),
      Member("computeCostUsd", &R::ComputeCostUsd),   Member("wasteCostUsd", &R::WasteCostUsd),
      Member("wastePercentage", &R::WastePercentage),
  };
};

template <>
struct WireMembers<OptimizationOpportunity> {
  using R = OptimizationOpportunity;
  static constexpr std::tuple kList{
      Member("title", &R::Title),
      Member("description", &R::Description),
      Member("potentialSavingsPerMonthUsd", &R::PotentialSavingsPerMonthUsd),
      Member("repository", &R::Repository),
      Member("pipeline", &R::Pipeline),
  };
};

template <>
struct WireMembers<CostMetrics> {
  using R = CostMetrics;
  static constexpr std::tuple kList{
      Member("summary", &R::Summary),
      Member("wasteBreakdown", &R::WasteBreakdown),
      Member("trendPoints", &R::TrendPoints),
      Member("repositoryBreakdown", &R::RepositoryBreakdown),
      Member("optimizationOpportunities", &R::OptimizationOpportunities),
      Member("availableProviders", &R::AvailableProviders),
      Member("availableOrganisations", &R::AvailableOrganisations),
  };
};

template <>
struct WireMembers<PerformanceSummary> {
  using R = PerformanceSummary;
  static constexpr std::tuple kList{
      Member("fast", &R::Fast),
      Member("acceptable", &R::Acceptable),
      Member("slow", &R::Slow),
      Member("critical", &R::Critical),
      Member("total", &R::Total),
      Member("overallMedianMs", &R::OverallMedianMs),
      Member("overallP95Ms", &R::OverallP95Ms),
      Member("degradingCount", &R::DegradingCount),
      Member("improvingCount", &R::ImprovingCount),
      Member("suggestionCount", &R::SuggestionCount),
      Member("totalComputeCostUsd", &R::TotalComputeCostUsd),
      Member("totalDevWaitCostUsd", &R::TotalDevWaitCostUsd),
  };
};

template <>
struct WireMembers<JobPerf> {
  using R = JobPerf;
  static constexpr std::tuple kList{
      Member("name", &R::Name),
      Member("runCount", &R::RunCount),
      Member("medianMs", &R::MedianMs),
      Member("avgMs", &R::AvgMs),
      Member("p95Ms", &R::P95Ms),
      Member("minMs", &R::MinMs),
      Member("maxMs", &R::MaxMs),
      Member("shareOfPipelineDuration", &R::ShareOfPipelineDuration),
  };
};

template <>
struct WireMembers<Suggestion> {
  using R = Suggestion;
  static constexpr std::tuple kList{
      Member("category", &R::Category),
      Member("severity", &R::Severity),
      Member("title", &R::Title),
      Member("description", &R::Description),
      Member("pipelineKey", &R::PipelineKey),
      Member("jobName", &R::JobName),
      Member("metricValue", &R::MetricValue),
  };
};

template <>
struct WireMembers<ConfigCheck> {
  using R = ConfigCheck;
  // The compiler checks that a field exists, not that it stands beside the right name. As reading
  // and writing share the table, two swapped names of fields of one type would still come out as
  // they went in, and only code using the fields would notice.
  static constexpr std::tuple kList{
      Member("check", &R::Check),
      Member("label", &R::Label),
      Member("status", &R::Status),
      Member("detail", &R::Detail),
  };
};

template <>
struct WireMembers<PipelinePerformance> {
  using R = PipelinePerformance;
  static constexpr std::tuple kList{
      Member("repository", &R::Repository),
      Member("connectionId", &R::ConnectionID),
      Member("pipeline", &R::Pipeline),
      Member("branch", &R::Branch),
      Member("runCount", &R::RunCount),
      Member("medianMs", &R::MedianMs),
      Member("avgMs", &R::AvgMs),
      Member("p95Ms", &R::P95Ms),
      Member("minMs", &R::MinMs),
      Member("maxMs", &R::MaxMs),
      Member("totalDurationMs", &R::TotalDurationMs),
      Member("attendedDurationMs", &R::AttendedDurationMs),
      Member("computeCostUsd", &R::ComputeCostUsd),
      Member("devWaitCostUsd", &R::DevWaitCostUsd),
      Member("trend", &R::Trend),
      Member("trendChangePercent", &R::TrendChangePercent),
      Member("rating", &R::Rating),
      Member("jobs", &R::Jobs),
      Member("suggestions", &R::Suggestions),
      Member("configChecks", &R::ConfigChecks),
  };
};

template <>
struct WireMembers<PerformanceConnection> {
  using R = PerformanceConnection;
  static constexpr std::tuple kList{
      Member("connectionId", &R::ConnectionID),
      Member("provider", &R::Provider),
      Member("providerAccountId", &R::ProviderAccountID),
      Member("pipelines", &R::Pipelines),
  };
};

template <>
struct WireMembers<PerformanceTrendPoint> {
  using R = PerformanceTrendPoint;
  static constexpr std::tuple kList{
      Member("periodStart", &R::PeriodStart), Member("periodEnd", &R::PeriodEnd),
      Member("medianMs", &R::MedianMs),       Member("p95Ms", &R::P95Ms),
      Member("runCount", &R::RunCount),
  };
};

template <>
struct WireMembers<PerformanceMetrics> {
  using R = PerformanceMetrics;
  // Nothing checks a table against its record for completeness: a field without an entry is passed
  // over by whatever walks the table, and WireName gives an empty name for it. A new field
  // therefore needs its line here as well.
  static constexpr std::tuple kList{
      Member("summary", &R::Summary),
      Member("connections", &R::Connections),
      Member("trendPoints", &R::TrendPoints),
      Member("topSuggestions", &R::TopSuggestions),
  };
};

}  // namespace zelk::domain
