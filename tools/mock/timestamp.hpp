// The mock's times: milliseconds since 1970 (UTC), written as the service writes them,
// RFC 3339 with milliseconds and "Z".
#pragma once

#include <cstdint>
#include <string>

#include "core/clock.hpp"

namespace zelk::mock {

using Millis = std::int64_t;

inline constexpr Millis Second = 1000;
inline constexpr Millis Minute = 60 * Second;
inline constexpr Millis Hour = 60 * Minute;
inline constexpr Millis Day = 24 * Hour;

Millis ToMillis(TimePoint t);

// Appends "2026-12-15T10:00:00.000Z"; the hot path of encoding large run lists.
void AppendTimestamp(std::string& out, Millis t);
std::string FormatTimestamp(Millis t);

}  // namespace zelk::mock
