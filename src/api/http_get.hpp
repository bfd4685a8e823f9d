// One HTTP GET, the transport under the client. Each platform has its backend (http_get_curl,
// http_get_winhttp) behind this one declaration, and every backend keeps the same contract,
// checked by one test suite: up to ten redirects, to http or https only; the Authorization
// header never follows a redirect to another host; gzip is the one encoding asked for and is
// decoded under the same size limit; each attempt is bounded in time and in body size.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "api/errors.hpp"
#include "api/response_body.hpp"
#include "core/error.hpp"

namespace zelk::api {

struct HttpResponse {
  int Status = 0;
  api::Headers Headers;  // of the final response, names in lower case
  ResponseBody Body;
};

// What one attempt may take. Tests lower both to see the limits act.
struct TransferLimits {
  // Connecting, redirects, receiving and decoding the body, all together.
  std::chrono::milliseconds Timeout{30'000};
  // The body after decoding: a small compressed answer may inflate to any size.
  std::size_t MaxBodyBytes = std::size_t{1} << 30;
};

// GET `url` with the given header lines ("Name: value"). Failures: "creating request: ..."
// (unusable URL), "executing request: ..." (no response: lookup, connection, TLS, too many
// redirects, time-out before the final headers), "reading response: ..." (after the final
// response's headers, the limits included).
Result<HttpResponse> HttpGet(const std::string& url, const std::vector<std::string>& headerLines,
                             const TransferLimits& limits = {});

// Loads and prepares the backend once per process. Call it before starting threads that make
// requests (HttpGet calls it too); fails when the backend cannot be loaded.
Result<> GlobalInit();

}  // namespace zelk::api
