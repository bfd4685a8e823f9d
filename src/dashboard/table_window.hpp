// Which rows of a long runs table are on screen. The window moves only as far as keeping the
// selected run in view needs, so moving the selection within the window does not scroll, and
// a line above the rows counts the runs scrolled past.
#pragma once

#include <cstdint>

namespace zelk::dashboard {

struct TableWindow {
  std::int64_t First = 0;  // index of the first run shown
  std::int64_t Rows = 0;   // runs shown
  std::int64_t Above = 0;  // runs before the window, counted on a line of their own
  std::int64_t Below = 0;  // runs after it, counted on the "... and N more runs" line
};

// The window over `total` runs that shows `selected` (the top when it is outside the list),
// starting from `top` where possible. `maxRows` rows fit, one of which goes to the line
// above when the window does not start at the first run.
TableWindow PlaceTableWindow(std::int64_t total, std::int64_t selected, std::int64_t top,
                             std::int64_t maxRows);

}  // namespace zelk::dashboard
