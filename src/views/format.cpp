#include "views/format.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "core/rounding.hpp"
#include "views/text_cut.hpp"

namespace zelk::views {

namespace {

using namespace std::chrono_literals;

// Whole seconds (positive) as "59s", "1m 1s", "1m", "25h 1m". Both duration formatters land
// here, so milliseconds never have to be turned into nanoseconds (which could overflow).
std::string formatSeconds(std::int64_t seconds) {
  if (seconds < 60) return fmt::format("{}s", seconds);
  if (seconds < 3600) {
    std::int64_t rest = seconds % 60;
    if (rest == 0) return fmt::format("{}m", seconds / 60);
    return fmt::format("{}m {}s", seconds / 60, rest);
  }
  return fmt::format("{}h {}m", seconds / 3600, seconds / 60 % 60);
}

std::string repeat(std::string_view piece, std::int64_t times) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(std::max<std::int64_t>(0, times)));
  for (std::int64_t i = 0; i < times; ++i) out += piece;
  return out;
}

// percent / 100 * width rounded half away from zero, clamped to 0..width; 0 when the
// product is not a number or does not fit in 64 bits.
std::int64_t filledCells(std::int64_t width, double percent) {
  const std::optional<std::int64_t> rounded =
      RoundToInt64(percent / 100 * static_cast<double>(width));
  if (!rounded) return 0;
  return std::max<std::int64_t>(std::min(*rounded, width), 0);
}

}  // namespace

std::string TimeAgo(TimePoint t, TimePoint now) {
  using std::chrono::duration_cast;
  if (IsZero(t)) return "-";
  auto elapsed = now - t;
  if (elapsed < 60s) {
    return fmt::format("{}s ago", duration_cast<std::chrono::seconds>(elapsed).count());
  }
  if (elapsed < 1h) {
    return fmt::format("{}m ago", duration_cast<std::chrono::minutes>(elapsed).count());
  }
  auto hours = duration_cast<std::chrono::hours>(elapsed).count();
  if (elapsed >= 24h) return fmt::format("{}d ago", hours / 24);
  return fmt::format("{}h ago", hours);
}

std::string FormatDuration(Duration d) {
  if (d <= Duration::zero()) return "-";
  return formatSeconds(std::chrono::duration_cast<std::chrono::seconds>(d).count());
}

std::string FormatDurationMs(std::int64_t ms) {
  if (ms <= 0) return "-";
  return formatSeconds(ms / 1000);
}

std::string FormatUSD(double amount) {
  if (amount >= 1000) return fmt::format("${:.0f}", amount);
  if (amount >= 1) return fmt::format("${:.2f}", amount);
  return fmt::format("${:.3f}", amount);
}

std::string Truncate(std::string_view text, std::int64_t max) {
  std::size_t limit = static_cast<std::size_t>(std::max<std::int64_t>(0, max));
  if (text.size() <= limit) return std::string(text);
  if (limit > 3) return std::string(Utf8Prefix(text, limit - 3)) + "...";
  return std::string(Utf8Prefix(text, limit));
}

std::string BarChart(std::int64_t width, double percent) {
  std::int64_t filled = filledCells(width, percent);
  return repeat("█", filled) + repeat("░", width - filled);
}

}  // namespace zelk::views
