#include "api/client.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "api/decode.hpp"
#include "api/errors.hpp"
#include "api/query.hpp"

namespace zelk::api {

namespace {

// The pause before the one retry when the service names none that is usable.
constexpr std::int64_t defaultRetrySeconds = 5;
// The longest pause that is waited. A longer one (an hour, or 2^63-1 seconds) would leave a
// one-shot hanging without a word and the dashboard refreshing for ever; its error, which
// says how long the service asked for, is more use at once.
constexpr std::int64_t longestRetrySeconds = 60;

bool hasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

}  // namespace

Client::Client(std::string baseURL, std::string apiKey, Texts texts)
    : baseURL_(std::move(baseURL)),
      apiKey_(std::move(apiKey)),
      texts_(texts),
      http_(std::make_shared<HttpSession>()) {}

Client Client::New(std::string baseURL, std::string apiKey, Texts texts) {
  // The transport is set up here, before the caller starts threads that share it. A failure
  // to load it is not lost: every request reports it again.
  (void)GlobalInit();
  return Client(std::move(baseURL), std::move(apiKey), texts);
}

template <class T>
Result<T> Client::fetch(const std::string& path, const Params& params) const {
  Result<ResponseBody> body = get(path, params);
  if (!body) return Fail(std::move(body.error()));
  return decode<T>(std::move(*body), texts_);
}

Result<ResponseBody> Client::get(const std::string& path, const Params& params) const {
  std::string url = baseURL_ + path;
  if (const std::string query = EncodeQuery(params); !query.empty()) url += "?" + query;

  Result<ResponseBody> body = doRequest(url);
  if (body) return body;
  // Only a rate limit reported by this very request is retried, never one wrapped inside
  // another error.
  const RateLimitError* limit = body.error().As<RateLimitError>();
  if (limit == nullptr) return body;
  const std::int64_t pause = limit->RetryAfter > 0 ? limit->RetryAfter : defaultRetrySeconds;
  if (pause > longestRetrySeconds) return body;
  std::this_thread::sleep_for(std::chrono::seconds(pause));
  return doRequest(url);
}

Result<ResponseBody> Client::doRequest(const std::string& url) const {
  // A line break in the key would end the header early and let the rest of the key forge
  // further headers; such a key cannot be sent. The key itself is never quoted.
  if (hasControlCharacter(apiKey_)) {
    return Fail("creating request", Error("the API key contains a control character"));
  }
  Result<HttpResponse> response =
      http_->Get(url, {"Authorization: Bearer " + apiKey_, "Accept: application/json"});
  if (!response) return Fail(std::move(response.error()));
  if (response->Status >= 400) {
    return Fail(parseError(response->Status, response->Headers, response->Body.View(), apiKey_));
  }
  return std::move(response->Body);
}

Result<std::vector<domain::PipelineRun>> Client::ListRuns(std::int64_t periodDays,
                                                          Jobs jobs) const {
  Params params;
  if (periodDays > 0) params.emplace("periodDays", std::to_string(periodDays));
  if (jobs == Jobs::kept) return fetch<std::vector<domain::PipelineRun>>("/v1/runs", params);
  Result<RunsWithoutJobs> runs = fetch<RunsWithoutJobs>("/v1/runs", params);
  if (!runs) return Fail(std::move(runs.error()));
  return std::move(runs->Runs);
}

Result<domain::PipelineRun> Client::GetRun(const std::string& id) const {
  // The id becomes exactly one path segment: "a/b?c" cannot reach another endpoint or add
  // a query. "", "." and ".." would leave their segment and name the list or its parent.
  if (id.empty() || id == "." || id == "..") return Fail("invalid run id");
  return fetch<domain::PipelineRun>("/v1/runs/" + EscapePathSegment(id));
}

Result<std::vector<domain::Connection>> Client::ListConnections() const {
  return fetch<std::vector<domain::Connection>>("/v1/connections");
}

Result<std::vector<domain::Repository>> Client::ListRepos() const {
  return fetch<std::vector<domain::Repository>>("/v1/repos");
}

Result<domain::DORAMetrics> Client::GetDORA(const MetricsFilter& filter) const {
  return fetch<domain::DORAMetrics>("/v1/metrics/dora", filter.params());
}

Result<domain::CostMetrics> Client::GetCosts(const MetricsFilter& filter) const {
  return fetch<domain::CostMetrics>("/v1/metrics/costs", filter.params());
}

Result<domain::PerformanceMetrics> Client::GetPerformance(const MetricsFilter& filter) const {
  return fetch<domain::PerformanceMetrics>("/v1/metrics/performance", filter.params());
}

}  // namespace zelk::api
