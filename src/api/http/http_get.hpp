// HTTP GETs, the transport under the client. Each platform has its backend (http_get_curl,
// http_get_winhttp) behind these declarations, and every backend keeps the same contract,
// checked by one test suite: up to ten redirects, to http or https only; the Authorization
// header never follows a redirect to another host; the encodings asked for are those the
// backend decodes, gzip always among them, each decoded under the same size limit; each
// attempt is bounded in time and in body size; the requests of one session reuse its
// connections.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "api/errors.hpp"
#include "api/http/response_body.hpp"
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

// The connections of one client, kept open between its requests: a connection and its TLS
// handshake cost a round trip or two each, which over a slow link is more than a small answer
// takes. Safe for concurrent requests; each one takes a connection no other is using.
class HttpSession {
 public:
  HttpSession();
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // GET `url` with the given header lines ("Name: value"). Failures: "creating request: ..."
  // (unusable URL), "executing request: ..." (no response: lookup, connection, TLS, too many
  // redirects, time-out before the final headers), "reading response: ..." (after the final
  // response's headers, the limits included).
  Result<HttpResponse> Get(const std::string& url, const std::vector<std::string>& headerLines,
                           const TransferLimits& limits = {});

 private:
  struct Connections;  // the backend's own
  std::unique_ptr<Connections> connections_;
};

// One GET on a session of its own, for a caller that makes a single request.
Result<HttpResponse> HttpGet(const std::string& url, const std::vector<std::string>& headerLines,
                             const TransferLimits& limits = {});

// The Accept-Encoding value the backend sends: the codings it decodes, best first.
std::string AcceptedEncodings();

// Loads and prepares the backend once per process. Call it before starting threads that make
// requests (HttpGet calls it too); fails when the backend cannot be loaded.
Result<> GlobalInit();

}  // namespace zelk::api
