// Success-rate trends computed locally from a run history: rates over the last hour, day
// and week, the average duration of successful runs and per-repository rates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "domain/runs.hpp"

namespace zelk::views {

struct RepoStats {
  std::string Repository;
  std::int64_t Total = 0;  // finished runs
  std::int64_t Successful = 0;
  std::int64_t Failed = 0;
  double SuccessRate = 0;  // percent, 0-100

  bool operator==(const RepoStats&) const = default;
};

struct TrendSummary {
  std::vector<RepoStats> Repos;  // sorted by repository name, byte order
  double Rate1h = 0;             // percent, 0-100
  double Rate24h = 0;
  double Rate7d = 0;
  Duration AvgDuration{0};  // of successful runs with a positive duration, last 7 days

  bool operator==(const TrendSummary&) const = default;
};

// Windows are strictly after now minus 1 hour, 24 hours and 7 days.
TrendSummary CalculateTrends(domain::Runs runs, TimePoint now);

// The trends screen; ends with the "[esc] back" help line, no line break.
std::string RenderTrends(const TrendSummary& summary, bool color);

}  // namespace zelk::views
