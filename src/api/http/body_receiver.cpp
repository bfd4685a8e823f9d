/*
 * Collects a response body piece by piece and stops the transfer once a limit is passed. Expect
 * comes first: it sets how much of an error body is kept, which Receive then relies on, and
 * reserves the buffer. Each failure stores its reason and returns false, and Take hands the buffer
 * over at the end.
 */
#include "api/http/body_receiver.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <utility>

namespace zelk::api {
namespace {

// The announced length of a body that arrives as is; a coded body's length says little
// about its decoded size.
std::optional<std::uint64_t> plainContentLength(const Headers& headers) {
  if (const auto coding = headers.find("content-encoding");
      coding != headers.end() && !coding->second.empty() && coding->second != "identity") {
    return std::nullopt;
  }
  return ContentLength(headers);
}

}  // namespace

std::optional<std::uint64_t> ContentLength(const Headers& headers) {
  const auto length = headers.find("content-length");
  if (length == headers.end()) return std::nullopt;
  std::uint64_t bytes = 0;
  const std::string& text = length->second;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
  // Digits must fill the whole value: "12, 12" or an empty value counts as no length, leaving the
  // size to be checked per piece.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return bytes;
}

BodyReceiver::BodyReceiver(const TransferLimits& limits, Clock::time_point start)
    : limits_(limits), deadline_(start + limits.Timeout) {}

bool BodyReceiver::Expect(int status, const Headers& headers) {
  // Taking the smaller bound means an error body is cut, never refused for its size.
  if (status >= 400) keptBytes_ = std::min(kErrorBodyBytes, limits_.MaxBodyBytes);
  std::optional<std::uint64_t> length = plainContentLength(headers);
  if (!length) return true;
  if (keptBytes_) length = std::min<std::uint64_t>(*length, *keptBytes_);
  if (*length > limits_.MaxBodyBytes) {
    return fail(fmt::format("the response body of {} bytes is larger than the limit of {}", *length,
                            DescribeSize(limits_.MaxBodyBytes)));
  }
  return body_.Reserve(*length) || fail("out of memory");
}

bool BodyReceiver::Receive(std::string_view piece) {
  // With 65536 bytes kept and 60000 held, a piece of 10000 is cut to 5536; later pieces shrink to
  // nothing.
  if (keptBytes_ && piece.size() >= *keptBytes_ - body_.size()) {
    piece = piece.substr(0, *keptBytes_ - body_.size());
    complete_ = true;
  }
  // The held size never exceeds the limit, so this subtraction cannot wrap, whereas a sum might.
  if (piece.size() > limits_.MaxBodyBytes - body_.size()) {
    return fail(fmt::format("the response body is larger than the limit of {}",
                            DescribeSize(limits_.MaxBodyBytes)));
  }
  // Checked here, after decoding, because a transport may decode a long run of pieces
  // without looking at its own clock.
  if (Clock::now() > deadline_) {
    return fail(fmt::format("the response took longer than the limit of {}",
                            DescribeDuration(limits_.Timeout)));
  }
  return body_.Append(piece) || fail("out of memory");
}

bool BodyReceiver::fail(std::string reason) {
  failure_ = std::move(reason);
  return false;
}

std::string DescribeSize(std::uint64_t bytes) {
  constexpr std::uint64_t kib = 1024;
  constexpr std::pair<std::uint64_t, const char*> units[] = {
      {kib * kib * kib, "GiB"}, {kib * kib, "MiB"}, {kib, "KiB"}};
  for (const auto& [unit, name] : units) {
    // Only exact multiples take a unit: 1536 stays "1536 bytes", as 1536 % 1024 is 512.
    if (bytes >= unit && bytes % unit == 0) return fmt::format("{} {}", bytes / unit, name);
  }
  return fmt::format("{} bytes", bytes);
}

std::string DescribeDuration(std::chrono::milliseconds duration) {
  if (duration.count() % 1000 == 0) return fmt::format("{} s", duration.count() / 1000);
  return fmt::format("{} ms", duration.count());
}

}  // namespace zelk::api
