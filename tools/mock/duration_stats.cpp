#include "duration_stats.hpp"

#include <algorithm>

namespace zelk::mock {

DurationStats StatsOf(std::vector<Millis> durations) {
  if (durations.empty()) return {};
  std::sort(durations.begin(), durations.end());
  const auto n = static_cast<std::int64_t>(durations.size());
  DurationStats stats{.Min = durations.front(), .Max = durations.back(), .Count = n};
  for (Millis d : durations) stats.Total += d;
  stats.Average = stats.Total / n;
  stats.Median = durations[static_cast<std::size_t>((n - 1) / 2)];
  // Nearest rank: the smallest value with at least 95 % of the values at or below it.
  const std::int64_t rank = (95 * n + 99) / 100;
  stats.P95 = durations[static_cast<std::size_t>(rank - 1)];
  return stats;
}

}  // namespace zelk::mock
