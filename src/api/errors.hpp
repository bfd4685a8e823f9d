// The four kinds of error the service can answer with, as typed kinds of an Error.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace zelk::api {

struct AuthError {
  std::string Message;
};

struct NotFoundError {
  std::string Message;
};

struct RateLimitError {
  std::int64_t RetryAfter = 0;  // seconds, as the service asked
  std::string Message;
};

struct ServerError {
  int StatusCode = 0;
  std::string Message;
};

// Response headers with lower-case names.
using Headers = std::multimap<std::string, std::string>;

// Turns a response with status 400 or above into one of the four kinds. Never fails. The
// service's message keeps nothing of `apiKey`, the key the request was sent with, nor of
// anything that looks like a key (see MaskKeys), and at most 1,000 of its characters.
Error parseError(int statusCode, const Headers& headers, std::string_view body,
                 std::string_view apiKey = {});

}  // namespace zelk::api
