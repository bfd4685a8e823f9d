#include "api/errors.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <utility>

#include "api/decode.hpp"
#include "api/key_mask.hpp"
#include "core/text.hpp"

namespace zelk::api {

namespace {

// The standard reason phrases of HTTP; a code without one has the empty text.
std::string_view reasonPhrase(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Content Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Content";
    case 423:
      return "Locked";
    case 424:
      return "Failed Dependency";
    case 425:
      return "Too Early";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 506:
      return "Variant Also Negotiates";
    case 507:
      return "Insufficient Storage";
    case 508:
      return "Loop Detected";
    case 510:
      return "Not Extended";
    case 511:
      return "Network Authentication Required";
    default:
      return "";
  }
}

// How long the service asks to wait: the header's whole value as an optional sign and
// digits; anything else (absent, empty, a date, out of range) is 5 seconds.
std::int64_t retryAfterSeconds(const Headers& headers) {
  constexpr std::int64_t fallback = 5;
  const auto found = headers.find("retry-after");
  if (found == headers.end()) return fallback;
  std::string_view text = found->second;
  // from_chars takes a minus but no plus sign.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return fallback;
  }
  std::int64_t seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return fallback;
  return seconds;
}

// The most of a service message that is shown: enough for any sentence, and one line.
constexpr std::size_t kMessageCharacters = 1000;

// `message` cut after kMessageCharacters characters, ending in "…" when cut.
std::string shortened(std::string message) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (IsUtf8Continuation(static_cast<unsigned char>(message[i]))) continue;
    if (++characters > kMessageCharacters) {
      message.resize(i);
      message += "\u2026";
      break;
    }
  }
  return message;
}

// The service's own message, or the status's reason phrase when it gives none. The message
// becomes part of a one-line error, so its line breaks and tabs become blanks (its other
// control characters were made visible when it was decoded), any key it echoes is masked,
// and a long one is cut.
std::string messageOf(int status, std::string_view body, std::string_view apiKey) {
  if (Result<APIErrorResponse> response = decodeErrorResponse(body);
      response && !response->Error.Message.empty()) {
    std::string message = MaskKeys(response->Error.Message, apiKey);
    std::ranges::replace_if(
        message, [](char c) { return c == '\n' || c == '\t'; }, ' ');
    return shortened(std::move(message));
  }
  return std::string(reasonPhrase(status));
}

}  // namespace

Error parseError(int statusCode, const Headers& headers, std::string_view body,
                 std::string_view apiKey) {
  std::string message = messageOf(statusCode, body, apiKey);
  switch (statusCode) {
    case 401:
    case 403: {
      std::string text = fmt::format("authentication error: {}", message);
      return Error(std::move(text), AuthError{std::move(message)});
    }
    case 404: {
      std::string text = fmt::format("not found: {}", message);
      return Error(std::move(text), NotFoundError{std::move(message)});
    }
    case 429: {
      const std::int64_t retryAfter = retryAfterSeconds(headers);
      std::string text = fmt::format("rate limited: {} (retry after {}s)", message, retryAfter);
      return Error(std::move(text), RateLimitError{retryAfter, std::move(message)});
    }
    default: {
      std::string text = fmt::format("server error ({}): {}", statusCode, message);
      return Error(std::move(text), ServerError{statusCode, std::move(message)});
    }
  }
}

}  // namespace zelk::api
