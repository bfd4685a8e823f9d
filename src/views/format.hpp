// Small formatters that turn one value into a short display text: ages, durations,
// dollar amounts, shortened names and proportion bars. Plain text, never styled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/clock.hpp"

namespace zelk::views {

// "-" for the zero time, else how long before `now` t was: "42s ago", "5m ago", "3h ago",
// "2d ago"; a time in the future gives a negative count of seconds ("-5s ago").
std::string TimeAgo(TimePoint t, TimePoint now);

// "-" for zero or less, else "59s", "1m", "1m 1s", "1h 0m", "25h 1m" (truncated units).
std::string FormatDuration(Duration d);
std::string FormatDurationMs(std::int64_t ms);
// TimeAgo and FormatDurationMs appended to `out`, for rows written in place.
void AppendTimeAgo(std::string& out, TimePoint t, TimePoint now);
void AppendDurationMs(std::string& out, std::int64_t ms);

// "$1234" from 1000 up, "$456.78" from 1 up, "$0.750" below 1; rounding ties to even.
std::string FormatUSD(double amount);

// At most `max` bytes: a longer text becomes its first max-3 bytes and "..." (max > 3) or
// its first max bytes. A cut never splits a UTF-8 character; it backs off to the
// character's start, so the result may be a few bytes shorter than max.
std::string Truncate(std::string_view text, std::int64_t max);
// The same in place, on what `text` holds from byte `from` on.
void TruncateFrom(std::string& text, std::size_t from, std::int64_t max);

// `width` cells of "█" (filled in proportion to percent, rounded half away from zero and
// clamped to 0..width) followed by "░"; exactly width characters long.
std::string BarChart(std::int64_t width, double percent);

}  // namespace zelk::views
