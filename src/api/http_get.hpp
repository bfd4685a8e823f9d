// One HTTP GET on libcurl, with the failures told apart by how far the exchange got:
// the request could not be made, no response arrived, or the body broke off.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "api/errors.hpp"
#include "core/error.hpp"

namespace zelk::api {

struct HttpResponse {
  int Status = 0;
  api::Headers Headers;  // of the final response, names in lower case
  std::string Body;
};

// Each attempt of the client is bounded by this, connecting, redirects and body included.
inline constexpr std::chrono::milliseconds RequestTimeout{30'000};

// GET `url` with the given header lines ("Name: value"), following up to ten redirects to
// http or https only. Failures: "creating request: ..." (unusable URL), "executing request:
// ..." (no response: lookup, connection, TLS, time-out before the headers), "reading
// response: ..." (after the final response's headers).
Result<HttpResponse> HttpGet(const std::string& url, const std::vector<std::string>& headerLines,
                             std::chrono::milliseconds timeout = RequestTimeout);

}  // namespace zelk::api
