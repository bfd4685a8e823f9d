// Receiving a response body under an attempt's limits, shared by every HTTP backend: the
// body goes into one buffer, reserved once from Content-Length when the body arrives as is,
// and the time and size limits are checked on every piece, after decoding, so a compressed
// body that inflates without end is stopped like a slow one.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api/errors.hpp"
#include "api/http/http_get.hpp"
#include "api/http/response_body.hpp"

namespace zelk::api {

// How much of an error body is kept: it holds one message for one line, so a service that
// sends a gigabyte of it costs no more than this.
inline constexpr std::size_t kErrorBodyBytes = std::size_t{64} * 1024;

class BodyReceiver {
 public:
  using Clock = std::chrono::steady_clock;

  // The attempt started at `start`; its limits run from there.
  BodyReceiver(const TransferLimits& limits, Clock::time_point start);

  // The final response's status and headers arrived. Fails when they announce a body over the
  // limit. The body of an error status is kept only up to kErrorBodyBytes.
  bool Expect(int status, const Headers& headers);
  // One decoded piece of the body. False ends the transfer; Failure() says why. Pieces past
  // the part of an error body that is kept are dropped.
  bool Receive(std::string_view piece);
  // Whether the part of the body that is kept has arrived, so the rest need not be read.
  bool Complete() const { return complete_; }

  // Why the transfer was ended, for "reading response: ".
  const std::optional<std::string>& Failure() const { return failure_; }
  ResponseBody Take() { return std::move(body_); }

 private:
  bool fail(std::string reason);

  TransferLimits limits_;
  Clock::time_point deadline_;
  std::optional<std::size_t> keptBytes_;
  bool complete_ = false;
  ResponseBody body_;
  std::optional<std::string> failure_;
};

// The Content-Length the headers announce, when it is a well-formed number.
std::optional<std::uint64_t> ContentLength(const Headers& headers);

// "1 GiB", "64 KiB" or "1500 bytes": a limit as a user reads it.
std::string DescribeSize(std::uint64_t bytes);
// "30 s" or "300 ms".
std::string DescribeDuration(std::chrono::milliseconds duration);

}  // namespace zelk::api
