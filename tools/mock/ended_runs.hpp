// The encoded texts of runs that have ended, by run index. A run that has ended never changes
// again, so the runs answer at a later instant copies its text instead of building and
// encoding it anew: a live list of a hundred thousand runs costs little more than a copy.
// Not synchronised: the caller serialises its use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timestamp.hpp"

namespace zelk::mock {

class EndedRuns {
 public:
  // When the run at `index` ended, if it is remembered and had ended by `now` (a clock read
  // earlier than the one it was remembered at must not see it ended).
  std::optional<Millis> EndedAt(std::size_t index, Millis now) const;
  // The remembered text; valid until the next Remember. Only for a run that EndedAt reports.
  std::string_view Text(std::size_t index) const;
  void Remember(std::size_t index, Millis endedAt, std::string_view text);

 private:
  struct Entry {
    std::optional<Millis> EndedAt;
    std::size_t Offset = 0;
    std::size_t Length = 0;
  };
  // One text buffer for all runs rather than a string each: a hundred thousand small
  // allocations would cost more than the encoding they save.
  std::string texts_;
  std::vector<Entry> entries_;
};

}  // namespace zelk::mock
