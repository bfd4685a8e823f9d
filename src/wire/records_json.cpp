/*
 * Maps each kind of domain record to JSON by walking its fields in a fixed order and feeding them
 * to a JsonWriter. The Write overloads are the entry points, picked by record type, also for the
 * elements of a list; the helpers above them write the parts that recur or nest. The chains keep
 * one object open across several statements, so each Begin has to be matched by hand with an End
 * further down, and the member order in the output is the order of the calls.
 */
#include "wire/records_json.hpp"

namespace zelk::wire {

namespace {

// Absent times are empty texts once decoded; null says so in the service's own terms.
void timeMember(JsonWriter& json, std::string_view name, std::string_view time) {
  json.Key(name);
  if (time.empty()) {
    json.Null();
  } else {
    json.String(time);
  }
}

// Shared by the suggestions of a pipeline and the top suggestions of the performance record, so a
// member added here appears in both lists. It writes one complete value and expects the caller to
// have an array open.
void writeSuggestion(JsonWriter& json, const domain::Suggestion& suggestion) {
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

// Writes one pipeline as a complete object: its scalar members first, then the three lists jobs,
// suggestions and configChecks. Member picks its overload from the field's type, so integers go
// through Int, while doubles go through Number and its rule for values that are not finite.
void writePipeline(JsonWriter& json, const domain::PipelinePerformance& pipeline) {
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
  // The chain above ended without EndObject, so this key still lands in the pipeline's object.
  // BeginArray is the value the key waits for; with no jobs the member is still written, as an
  // empty array.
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
  // EndArray pops the jobs array, which makes the pipeline's object the top entry again; the next
  // key then finds that object already filled and gets its comma. Were the array left open, the
  // key would be written inside it and the text would not be valid JSON.
  json.EndArray().Key("suggestions").BeginArray();
  for (const domain::Suggestion& suggestion : pipeline.Suggestions)
    writeSuggestion(json, suggestion);
  json.EndArray().Key("configChecks").BeginArray();
  for (const domain::ConfigCheck& check : pipeline.ConfigChecks) {
    json.BeginObject()
        .Member("check", check.Check)
        .Member("label", check.Label)
        .Member("status", check.Status)
        .Member("detail", check.Detail)
        .EndObject();
  }
  // The first call closes configChecks, the second the object opened at the top of the function.
  json.EndArray().EndObject();
}

}  // namespace

// WriteRun holds the layout of a run and its jobs; passing timeMember makes the run's own times
// and those of its jobs follow the same rule of null for an empty text.
void Write(JsonWriter& json, const domain::PipelineRun& run) { WriteRun(json, run, timeMember); }

void Write(JsonWriter& json, const domain::Connection& connection) {
  json.BeginObject()
      .Member("id", connection.ID)
      .Member("tenantId", connection.TenantID)
      .Member("provider", connection.Provider)
      .Member("providerAccountId", connection.ProviderAccountID)
      .Member("scopes", connection.Scopes)
      .Member("orgs", connection.Orgs)
      .Member("selectedRepos", connection.SelectedRepos);
  // Goes through timeMember rather than the chain, so an empty creation time becomes null. The
  // chain therefore stops before it and the object is closed separately.
  timeMember(json, "createdAt", connection.CreatedAt);
  json.EndObject();
}

void Write(JsonWriter& json, const domain::Repository& repository) {
  json.BeginObject()
      .Member("name", repository.Name)
      .Member("provider", repository.Provider)
      .Member("connectionId", repository.ConnectionID)
      .EndObject();
}

// Four nested objects, one per metric, followed by the period as a plain member of the outer
// object. Each group must end with its own EndObject before the next Key, or the following metric
// would be nested inside the one before.
void Write(JsonWriter& json, const domain::DORAMetrics& dora) {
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

// One summary object, then four arrays of small objects, then two closing members. Each array is
// closed in the same statement that opens the next one, so inserting a list means splitting one of
// those chains.
void Write(JsonWriter& json, const domain::CostMetrics& costs) {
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
    // The period bounds are written with Member, so timeMember's rule for empty texts does not
    // apply to them.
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
  // Closing the last array returns to the costs object, and the two remaining members are added
  // there before it ends.
  json.EndArray()
      .Member("availableProviders", costs.AvailableProviders)
      .Member("availableOrganisations", costs.AvailableOrganisations)
      .EndObject();
}

// The deepest of the records: connections hold pipelines, which hold jobs. Written as a whole
// indented document, a job's members have seven containers open around them and so start after 14
// blanks.
void Write(JsonWriter& json, const domain::PerformanceMetrics& performance) {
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
    // The connection's object is still open here, so its pipelines become a member of it;
    // writePipeline then adds one complete object per element.
    json.Key("pipelines").BeginArray();
    for (const domain::PipelinePerformance& pipeline : connection.Pipelines)
      writePipeline(json, pipeline);
    // Closes the pipelines array first and the connection second. The order matters because each
    // End call writes its own bracket, whatever kind of container is on top of the stack.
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
  for (const domain::Suggestion& suggestion : performance.TopSuggestions)
    writeSuggestion(json, suggestion);
  json.EndArray().EndObject();
}

}  // namespace zelk::wire
