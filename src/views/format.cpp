#include "views/format.hpp"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/rounding.hpp"
#include "views/text_cut.hpp"

namespace zelk::views {

namespace {

using namespace std::chrono_literals;

// Whole seconds (positive) as "59s", "1m 1s", "1m", "25h 1m", appended to `out`. Both duration
// formatters land here, so milliseconds never have to be turned into nanoseconds (which could
// overflow). Formats here and in AppendTimeAgo are compiled: the runs table formats two on every
// row, and parsing them at run time cost about a tenth of a row.
void appendSeconds(std::string& out, std::int64_t seconds) {
  auto to = std::back_inserter(out);
  if (seconds < 60) {
    fmt::format_to(to, FMT_COMPILE("{}s"), seconds);
  } else if (seconds >= 3600) {
    fmt::format_to(to, FMT_COMPILE("{}h {}m"), seconds / 3600, seconds / 60 % 60);
  } else if (seconds % 60 == 0) {
    fmt::format_to(to, FMT_COMPILE("{}m"), seconds / 60);
  } else {
    fmt::format_to(to, FMT_COMPILE("{}m {}s"), seconds / 60, seconds % 60);
  }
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
  std::string out;
  AppendTimeAgo(out, t, now);
  return out;
}

void AppendTimeAgo(std::string& out, TimePoint t, TimePoint now) {
  using std::chrono::duration_cast;
  if (IsZero(t)) {
    out += '-';
    return;
  }
  auto to = std::back_inserter(out);
  auto elapsed = now - t;
  if (elapsed < 60s) {
    fmt::format_to(to, FMT_COMPILE("{}s ago"),
                   duration_cast<std::chrono::seconds>(elapsed).count());
  } else if (elapsed < 1h) {
    fmt::format_to(to, FMT_COMPILE("{}m ago"),
                   duration_cast<std::chrono::minutes>(elapsed).count());
  } else if (elapsed >= 24h) {
    fmt::format_to(to, FMT_COMPILE("{}d ago"),
                   duration_cast<std::chrono::hours>(elapsed).count() / 24);
  } else {
    fmt::format_to(to, FMT_COMPILE("{}h ago"), duration_cast<std::chrono::hours>(elapsed).count());
  }
}

std::string FormatDuration(Duration d) {
  if (d <= Duration::zero()) return "-";
  std::string out;
  appendSeconds(out, std::chrono::duration_cast<std::chrono::seconds>(d).count());
  return out;
}

std::string FormatDurationMs(std::int64_t ms) {
  std::string out;
  AppendDurationMs(out, ms);
  return out;
}

void AppendDurationMs(std::string& out, std::int64_t ms) {
  if (ms <= 0) {
    out += '-';
    return;
  }
  appendSeconds(out, ms / 1000);
}

std::string FormatUSD(double amount) {
  if (amount >= 1000) return fmt::format("${:.0f}", amount);
  if (amount >= 1) return fmt::format("${:.2f}", amount);
  return fmt::format("${:.3f}", amount);
}

std::string Truncate(std::string_view text, std::int64_t max) {
  std::string cut(text);
  TruncateFrom(cut, 0, max);
  return cut;
}

void TruncateFrom(std::string& text, std::size_t from, std::int64_t max) {
  const std::size_t limit = static_cast<std::size_t>(std::max<std::int64_t>(0, max));
  const std::string_view value = std::string_view(text).substr(from);
  if (value.size() <= limit) return;
  const bool ellipsis = limit > 3;
  text.resize(from + Utf8Prefix(value, ellipsis ? limit - 3 : limit).size());
  if (ellipsis) text += "...";
}

std::string BarChart(std::int64_t width, double percent) {
  std::int64_t filled = filledCells(width, percent);
  return repeat("█", filled) + repeat("░", width - filled);
}

}  // namespace zelk::views
