/*
 * Routes a path and query to the dataset and the metric calculations, and encodes the outcome as a
 * status and body. Get serves repeated requests from a cache that holds answers for one instant,
 * and calls compute on a miss. The cache and the remembered ended runs have separate mutexes, and
 * Get releases the cache's before compute may take the other.
 */
#include "service.hpp"

#include <string_view>

#include "cost_metrics.hpp"
#include "dora_metrics.hpp"
#include "metrics_query.hpp"
#include "performance_metrics.hpp"
#include "wire_encode.hpp"

namespace zelk::mock {

namespace {

constexpr std::string_view runsPath = "/v1/runs";
constexpr std::string_view runPrefix = "/v1/runs/";

Answer answer(int status, std::string body) {
  return {status, std::make_shared<const std::string>(std::move(body))};
}

Answer badRequest(const Error& error) {
  return answer(400, EncodeError("invalid_request", error.Text()));
}

// A missing parameter and an empty one look the same to the parsers.
std::string valueOf(const Query& query, const std::string& name) {
  const auto found = query.find(name);
  return found == query.end() ? std::string() : found->second;
}

// The map iterates in name order, so the order of parameters in a request does not affect the key.
std::string cacheKey(const std::string& path, const Query& query) {
  std::string key = path;
  for (const auto& [name, value] : query) {
    key += '\n';
    key += name;
    key += '=';
    key += value;
  }
  return key;
}

}  // namespace

Answer Service::Get(const std::string& path, const Query& query, Millis now) {
  const std::string key = cacheKey(path, query);
  {
    std::lock_guard lock(cacheMutex_);
    if (cachedAt_ != now) {
      cache_.clear();
      cachedAt_ = now;
    }
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
  }
  // Computed outside the lock, so a slow large answer does not hold up other endpoints.
  Answer fresh = compute(path, query, now);
  std::lock_guard lock(cacheMutex_);
  // Another thread may have moved the cache to a different instant meanwhile; this answer is then
  // returned but not stored. If two threads computed the same key, emplace keeps the first.
  if (cachedAt_ == now) cache_.emplace(key, fresh);
  return fresh;
}

Answer Service::compute(const std::string& path, const Query& query, Millis now) {
  if (path == runsPath) {
    const Result<std::int64_t> days = ParsePeriodDays(valueOf(query, "periodDays"), 0);
    if (!days) return badRequest(days.error());
    std::lock_guard lock(endedMutex_);
    return answer(200, EncodeRuns(dataset_, now, *days, endedRuns_));
  }
  // The bare prefix without an ID falls through to the "no such endpoint" answer.
  if (path.starts_with(runPrefix) && path.size() > runPrefix.size()) {
    std::string body;
    // The view is valid only during the visit, so it is encoded inside the callback.
    if (!dataset_.VisitRun(std::string_view(path).substr(runPrefix.size()), now,
                           [&](const RunView& run) { body = EncodeData(run); })) {
      return answer(404, EncodeError("not_found", "run not found"));
    }
    return answer(200, std::move(body));
  }
  if (path == "/v1/connections") return answer(200, EncodeData(dataset_.Org().Connections));
  if (path == "/v1/repos") return answer(200, EncodeData(dataset_.Org().Repositories()));

  const bool dora = path == "/v1/metrics/dora";
  const bool costs = path == "/v1/metrics/costs";
  const bool performance = path == "/v1/metrics/performance";
  if (!dora && !costs && !performance) {
    return answer(404, EncodeError("not_found", "no such endpoint"));
  }
  const Result<MetricsQuery> metrics =
      MetricsQuery::Parse(valueOf(query, "periodDays"), valueOf(query, "providers"),
                          valueOf(query, "organisations"), valueOf(query, "repositorySearch"));
  if (!metrics) return badRequest(metrics.error());
  std::vector<domain::PipelineRun> runs = dataset_.Runs(now, metrics->PeriodDays);
  // Filtered before any calculation, so the metrics see only covered runs.
  std::erase_if(runs, [&](const domain::PipelineRun& run) { return !metrics->Covers(run); });
  if (dora) return answer(200, EncodeData(ComputeDORA(runs, metrics->PeriodDays)));
  if (costs) {
    return answer(200, EncodeData(ComputeCosts(runs, metrics->PeriodDays, now, dataset_.Org())));
  }
  return answer(200, EncodeData(ComputePerformance(runs, *metrics, now, dataset_.Org())));
}

}  // namespace zelk::mock
