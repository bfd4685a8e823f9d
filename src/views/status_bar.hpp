// The dashboard's bottom line: refresh countdown, active filter criteria and the key
// reminder pushed to the right edge of the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/run_filter.hpp"

namespace zelk::views {

// One line in Muted, no line break: the countdown and filter at the left and, at least two
// blanks on, the `keyHints` (the keys the caller wants recalled) joined by two blanks and
// pushed to the right edge. When the line would be wider than `width`, hints leave from the
// first on; when even the left part and the last hint do not fit, the line is cut with "…".
// A width of 0 or less fits nothing.
std::string RenderStatusBar(std::int64_t countdown, const domain::Filter& filter,
                            std::int64_t width, const std::vector<std::string>& keyHints,
                            bool color);

}  // namespace zelk::views
