// Wall-clock time as the program reads it. Only the edges read the clock (the commands, the
// dashboard's loop and its fetch worker); every function below them that depends on the time
// takes "now" from its caller, so tests pass a fixed instant.
#pragma once

#include <chrono>

namespace zelk {

// Microsecond resolution covers year 1 (the zero time) through far future dates without
// overflow, which nanoseconds since 1970 cannot.
using TimePoint = std::chrono::sys_time<std::chrono::microseconds>;
using Duration = std::chrono::nanoseconds;

// The zero time: January 1 of year 1, 00:00:00 UTC; what an unreadable timestamp becomes.
inline constexpr TimePoint ZeroTime{
    std::chrono::sys_days{std::chrono::year{1} / std::chrono::January / 1}};

inline bool IsZero(TimePoint t) { return t == ZeroTime; }

inline TimePoint Now() {
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

}  // namespace zelk
