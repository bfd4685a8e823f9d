// The dashboard's bottom line: refresh countdown, active filter criteria and the key
// reminder pushed to the right edge of the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "views/filter.hpp"

namespace zelk::views {

// One line in Muted, no line break; at least two blanks before `keyReminder` (the keys the
// caller wants recalled), even when that makes the line wider than `width`.
std::string RenderStatusBar(std::int64_t countdown, const Filter& filter, std::int64_t width,
                            std::string_view keyReminder, bool color);

}  // namespace zelk::views
