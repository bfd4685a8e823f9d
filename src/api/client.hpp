// The service client: authenticated GETs with one retry after rate limiting, and the seven
// endpoints. Read-only after construction, so concurrent dashboard commands share one; its
// requests, theirs included, share the client's connections.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/decode.hpp"
#include "api/http/http_get.hpp"
#include "api/http/response_body.hpp"
#include "api/metrics_filter.hpp"
#include "core/error.hpp"
#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/inventory.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"

namespace zelk::api {

class Client {
 public:
  // Checks nothing; each attempt is bounded by a 30-second time-out. `texts`: what becomes of
  // the service's texts in the records returned.
  static Client New(std::string baseURL, std::string apiKey, Texts texts = Texts::Cleaned);

  // Whether listed runs keep their jobs: a view that shows none has them checked and dropped.
  enum class Jobs { kept, dropped };
  Result<std::vector<domain::PipelineRun>> ListRuns(std::int64_t periodDays,
                                                    Jobs jobs = Jobs::kept) const;
  Result<domain::PipelineRun> GetRun(const std::string& id) const;
  Result<std::vector<domain::Connection>> ListConnections() const;
  Result<std::vector<domain::Repository>> ListRepos() const;
  Result<domain::DORAMetrics> GetDORA(const MetricsFilter& filter) const;
  Result<domain::CostMetrics> GetCosts(const MetricsFilter& filter) const;
  Result<domain::PerformanceMetrics> GetPerformance(const MetricsFilter& filter) const;

  // The raw body of baseURL + path (+ "?" and the encoded params), retried once after a 429.
  Result<ResponseBody> get(const std::string& path, const Params& params) const;
  // One GET of a complete URL.
  Result<ResponseBody> doRequest(const std::string& url) const;

 private:
  Client(std::string baseURL, std::string apiKey, Texts texts);

  template <class T>
  Result<T> fetch(const std::string& path, const Params& params = {}) const;

  std::string baseURL_;
  std::string apiKey_;
  Texts texts_;
  // Shared by copies of the client, which talk to the same service.
  std::shared_ptr<HttpSession> http_;
};

}  // namespace zelk::api
