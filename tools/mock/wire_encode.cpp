#include "wire_encode.hpp"

#include "json_writer.hpp"

namespace zelk::mock {

namespace {

// Times not reached yet (a job still pending) are sent as null, as the service does.
void timestampMember(JsonWriter& json, std::string_view name, Millis time) {
  json.Key(name);
  if (time == NotYet) {
    json.Null();
  } else {
    json.Timestamp(time);
  }
}

void write(JsonWriter& json, const RunView& run) {
  json.BeginObject()
      .Member("id", run.ID)
      .Member("internalId", run.InternalID)
      .Member("provider", run.Provider)
      .Member("repository", run.Repository)
      .Member("pipeline", run.Pipeline)
      .Member("branch", run.Branch)
      .Member("commit", run.Commit)
      .Member("commitSha", run.CommitSha);
  timestampMember(json, "commitTimestamp", run.CommitAt);
  json.Member("status", run.Status).Member("trigger", run.Trigger);
  timestampMember(json, "startedAt", run.StartedAt);
  timestampMember(json, "updatedAt", run.UpdatedAt);
  json.Member("url", run.URL).Member("durationMs", run.DurationMs);
  json.Key("jobs").BeginArray();
  for (const JobView& job : run.Jobs) {
    json.BeginObject().Member("name", job.Name).Member("status", job.Status);
    timestampMember(json, "startedAt", job.StartedAt);
    timestampMember(json, "updatedAt", job.UpdatedAt);
    json.EndObject();
  }
  json.EndArray().EndObject();
}

void write(JsonWriter& json, const domain::Connection& connection) {
  json.BeginObject()
      .Member("id", connection.ID)
      .Member("tenantId", connection.TenantID)
      .Member("provider", connection.Provider)
      .Member("providerAccountId", connection.ProviderAccountID)
      .Member("scopes", connection.Scopes)
      .Member("orgs", connection.Orgs)
      .Member("selectedRepos", connection.SelectedRepos)
      .Member("createdAt", connection.CreatedAt)
      .EndObject();
}

void write(JsonWriter& json, const domain::Repository& repository) {
  json.BeginObject()
      .Member("name", repository.Name)
      .Member("provider", repository.Provider)
      .Member("connectionId", repository.ConnectionID)
      .EndObject();
}

void write(JsonWriter& json, const domain::DORAMetrics& dora) {
  json.BeginObject();
  json.Key("deploymentFrequency")
      .BeginObject()
      .Member("deploymentsPerDay", dora.DeploymentFrequency.DeploymentsPerDay)
      .Member("totalDeployments", dora.DeploymentFrequency.TotalDeployments)
      .Member("rating", dora.DeploymentFrequency.Rating)
      .EndObject();
  json.Key("leadTime")
      .BeginObject()
      .Member("medianMs", dora.LeadTime.MedianMs)
      .Member("rating", dora.LeadTime.Rating)
      .EndObject();
  json.Key("changeFailureRate")
      .BeginObject()
      .Member("rate", dora.ChangeFailureRate.Rate)
      .Member("failedDeployments", dora.ChangeFailureRate.FailedDeployments)
      .Member("totalDeployments", dora.ChangeFailureRate.TotalDeployments)
      .Member("rating", dora.ChangeFailureRate.Rating)
      .EndObject();
  json.Key("mttr")
      .BeginObject()
      .Member("medianMs", dora.MTTR.MedianMs)
      .Member("incidentCount", dora.MTTR.IncidentCount)
      .Member("rating", dora.MTTR.Rating)
      .EndObject();
  json.Member("periodDays", dora.PeriodDays).EndObject();
}

void write(JsonWriter& json, const domain::CostMetrics& costs) {
  json.BeginObject();
  json.Key("summary")
      .BeginObject()
      .Member("totalComputeCostUsd", costs.Summary.TotalComputeCostUsd)
      .Member("developerWaitTimeCostUsd", costs.Summary.DeveloperWaitTimeCostUsd)
      .Member("totalWasteUsd", costs.Summary.TotalWasteUsd)
      .EndObject();
  json.Key("wasteBreakdown").BeginArray();
  for (const domain::WasteCategory& waste : costs.WasteBreakdown) {
    json.BeginObject()
        .Member("category", waste.Category)
        .Member("label", waste.Label)
        .Member("runCount", waste.RunCount)
        .Member("totalDurationMs", waste.TotalDurationMs)
        .Member("estimatedCostUsd", waste.EstimatedCostUsd)
        .EndObject();
  }
  json.EndArray().Key("trendPoints").BeginArray();
  for (const domain::CostTrendPoint& point : costs.TrendPoints) {
    json.BeginObject()
        .Member("periodStart", point.PeriodStart)
        .Member("periodEnd", point.PeriodEnd)
        .Member("computeCostUsd", point.ComputeCostUsd)
        .Member("wasteCostUsd", point.WasteCostUsd)
        .Member("runCount", point.RunCount)
        .EndObject();
  }
  json.EndArray().Key("repositoryBreakdown").BeginArray();
  for (const domain::RepositoryCost& repo : costs.RepositoryBreakdown) {
    json.BeginObject()
        .Member("repository", repo.Repository)
        .Member("runCount", repo.RunCount)
        .Member("computeCostUsd", repo.ComputeCostUsd)
        .Member("wasteCostUsd", repo.WasteCostUsd)
        .Member("wastePercentage", repo.WastePercentage)
        .EndObject();
  }
  json.EndArray().Key("optimizationOpportunities").BeginArray();
  for (const domain::OptimizationOpportunity& chance : costs.OptimizationOpportunities) {
    json.BeginObject()
        .Member("title", chance.Title)
        .Member("description", chance.Description)
        .Member("potentialSavingsPerMonthUsd", chance.PotentialSavingsPerMonthUsd)
        .Member("repository", chance.Repository)
        .Member("pipeline", chance.Pipeline)
        .EndObject();
  }
  json.EndArray()
      .Member("availableProviders", costs.AvailableProviders)
      .Member("availableOrganisations", costs.AvailableOrganisations)
      .EndObject();
}

void write(JsonWriter& json, const domain::Suggestion& suggestion) {
  json.BeginObject()
      .Member("category", suggestion.Category)
      .Member("severity", suggestion.Severity)
      .Member("title", suggestion.Title)
      .Member("description", suggestion.Description)
      .Member("pipelineKey", suggestion.PipelineKey)
      .Member("jobName", suggestion.JobName)
      .Member("metricValue", suggestion.MetricValue)
      .EndObject();
}

void write(JsonWriter& json, const domain::PipelinePerformance& pipeline) {
  json.BeginObject()
      .Member("repository", pipeline.Repository)
      .Member("connectionId", pipeline.ConnectionID)
      .Member("pipeline", pipeline.Pipeline)
      .Member("branch", pipeline.Branch)
      .Member("runCount", pipeline.RunCount)
      .Member("medianMs", pipeline.MedianMs)
      .Member("avgMs", pipeline.AvgMs)
      .Member("p95Ms", pipeline.P95Ms)
      .Member("minMs", pipeline.MinMs)
      .Member("maxMs", pipeline.MaxMs)
      .Member("totalDurationMs", pipeline.TotalDurationMs)
      .Member("attendedDurationMs", pipeline.AttendedDurationMs)
      .Member("computeCostUsd", pipeline.ComputeCostUsd)
      .Member("devWaitCostUsd", pipeline.DevWaitCostUsd)
      .Member("trend", pipeline.Trend)
      .Member("trendChangePercent", pipeline.TrendChangePercent)
      .Member("rating", pipeline.Rating);
  json.Key("jobs").BeginArray();
  for (const domain::JobPerf& job : pipeline.Jobs) {
    json.BeginObject()
        .Member("name", job.Name)
        .Member("runCount", job.RunCount)
        .Member("medianMs", job.MedianMs)
        .Member("avgMs", job.AvgMs)
        .Member("p95Ms", job.P95Ms)
        .Member("minMs", job.MinMs)
        .Member("maxMs", job.MaxMs)
        .Member("shareOfPipelineDuration", job.ShareOfPipelineDuration)
        .EndObject();
  }
  json.EndArray().Key("suggestions").BeginArray();
  for (const domain::Suggestion& suggestion : pipeline.Suggestions) write(json, suggestion);
  json.EndArray().Key("configChecks").BeginArray();
  for (const domain::ConfigCheck& check : pipeline.ConfigChecks) {
    json.BeginObject()
        .Member("check", check.Check)
        .Member("label", check.Label)
        .Member("status", check.Status)
        .Member("detail", check.Detail)
        .EndObject();
  }
  json.EndArray().EndObject();
}

void write(JsonWriter& json, const domain::PerformanceMetrics& performance) {
  const domain::PerformanceSummary& summary = performance.Summary;
  json.BeginObject();
  json.Key("summary")
      .BeginObject()
      .Member("fast", summary.Fast)
      .Member("acceptable", summary.Acceptable)
      .Member("slow", summary.Slow)
      .Member("critical", summary.Critical)
      .Member("total", summary.Total)
      .Member("overallMedianMs", summary.OverallMedianMs)
      .Member("overallP95Ms", summary.OverallP95Ms)
      .Member("degradingCount", summary.DegradingCount)
      .Member("improvingCount", summary.ImprovingCount)
      .Member("suggestionCount", summary.SuggestionCount)
      .Member("totalComputeCostUsd", summary.TotalComputeCostUsd)
      .Member("totalDevWaitCostUsd", summary.TotalDevWaitCostUsd)
      .EndObject();
  json.Key("connections").BeginArray();
  for (const domain::PerformanceConnection& connection : performance.Connections) {
    json.BeginObject()
        .Member("connectionId", connection.ConnectionID)
        .Member("provider", connection.Provider)
        .Member("providerAccountId", connection.ProviderAccountID);
    json.Key("pipelines").BeginArray();
    for (const domain::PipelinePerformance& pipeline : connection.Pipelines) write(json, pipeline);
    json.EndArray().EndObject();
  }
  json.EndArray().Key("trendPoints").BeginArray();
  for (const domain::PerformanceTrendPoint& point : performance.TrendPoints) {
    json.BeginObject()
        .Member("periodStart", point.PeriodStart)
        .Member("periodEnd", point.PeriodEnd)
        .Member("medianMs", point.MedianMs)
        .Member("p95Ms", point.P95Ms)
        .Member("runCount", point.RunCount)
        .EndObject();
  }
  json.EndArray().Key("topSuggestions").BeginArray();
  for (const domain::Suggestion& suggestion : performance.TopSuggestions) write(json, suggestion);
  json.EndArray().EndObject();
}

template <class T>
void write(JsonWriter& json, const std::vector<T>& records) {
  json.BeginArray();
  for (const T& record : records) write(json, record);
  json.EndArray();
}

template <class T>
std::string envelope(const T& data, std::size_t expectedSize) {
  JsonWriter json(expectedSize);
  json.BeginObject().Key("data");
  write(json, data);
  json.EndObject();
  return json.Take();
}

}  // namespace

std::string EncodeRuns(const Dataset& dataset, Millis now, std::int64_t periodDays) {
  // About a kilobyte per run with its jobs; reserving avoids regrowing large bodies.
  JsonWriter json(64 + dataset.RunCountAt(now) * 1000);
  json.BeginObject().Key("data").BeginArray();
  dataset.ForEachRun(now, periodDays, [&](const RunView& run) { write(json, run); });
  json.EndArray().EndObject();
  return json.Take();
}

std::string EncodeData(const RunView& run) { return envelope(run, 1200); }
std::string EncodeData(const std::vector<domain::Connection>& connections) {
  return envelope(connections, 1024);
}
std::string EncodeData(const std::vector<domain::Repository>& repositories) {
  return envelope(repositories, 1024);
}
std::string EncodeData(const domain::DORAMetrics& dora) { return envelope(dora, 512); }
std::string EncodeData(const domain::CostMetrics& costs) { return envelope(costs, 8192); }
std::string EncodeData(const domain::PerformanceMetrics& performance) {
  return envelope(performance, 32768);
}

std::string EncodeError(std::string_view code, std::string_view message) {
  JsonWriter json(128);
  json.BeginObject().Key("error").BeginObject();
  json.Member("code", code).Member("message", message).EndObject().EndObject();
  return json.Take();
}

}  // namespace zelk::mock
