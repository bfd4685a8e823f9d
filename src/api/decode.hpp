// The JSON wire decoders: service bodies into records, under the service's decoding rules
// (exact key first, then a key differing only in letter case; absent or null is zero;
// unknown members ignored; a wrong type fails the whole decode, naming the member).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/http/response_body.hpp"
#include "core/error.hpp"
#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/inventory.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"

namespace zelk::api {

struct APIErrorDetail {
  std::string Code;
  std::string Message;
};

struct APIErrorResponse {
  APIErrorDetail Error;
};

// Runs for a view that shows none of their jobs. Each run's jobs are read and checked as any
// run's, so a body is refused exactly when a full read refuses it, but none is kept: the jobs
// of a list take more memory than its runs.
struct RunsWithoutJobs {
  std::vector<domain::PipelineRun> Runs;
};

// What becomes of the service's texts in decoded records: cleaned for showing each on one line
// of a terminal, or kept exactly as sent, for a writer that escapes them itself (--json).
enum class Texts { Cleaned, AsSent };

// T taken out of the body's "data" envelope; absent or null "data" is an empty T.
// Failure is "decoding response: " and the reason. The body is parsed where it lies, and
// the texts of decoded runs point into it: each run shares the body's ownership.
// Instantiated for the seven results: vector<PipelineRun>, PipelineRun, vector<Connection>,
// vector<Repository>, DORAMetrics, CostMetrics, PerformanceMetrics; and RunsWithoutJobs.
template <class T>
Result<T> decode(std::shared_ptr<const ResponseBody> body, Texts texts = Texts::Cleaned);

template <class T>
Result<T> decode(ResponseBody&& body, Texts texts = Texts::Cleaned) {
  return decode<T>(std::make_shared<const ResponseBody>(std::move(body)), texts);
}

// The same from a text that has no padding behind it, by way of a copy.
template <class T>
Result<T> decode(std::string_view body, Texts texts = Texts::Cleaned) {
  return decode<T>(ResponseBody(body), texts);
}

// The service's error body; fails when the body is not one (empty, HTML, other JSON). Its
// message keeps its line breaks and tabs, for the caller to join into one line.
Result<APIErrorResponse> decodeErrorResponse(std::string_view body);

}  // namespace zelk::api
