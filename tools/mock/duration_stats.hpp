// Order statistics of a set of durations, as the metrics endpoints report them.
#pragma once

#include <vector>

#include "timestamp.hpp"

namespace zelk::mock {

struct DurationStats {
  Millis Median = 0;  // the lower middle value for an even count
  Millis P95 = 0;     // nearest rank
  Millis Min = 0;
  Millis Max = 0;
  Millis Average = 0;
  Millis Total = 0;
  std::int64_t Count = 0;
};

// All zero for no durations.
DurationStats StatsOf(std::vector<Millis> durations);

}  // namespace zelk::mock
