// The `watch` command: after a push, every run of the commit on every provider, waited for
// until each has ended, answered with one exit status.
#pragma once

#include <string_view>

#include "cli/command.hpp"

namespace zelk::commands {

// The use line and the short description, which the root lists without building the command.
inline constexpr std::string_view kWatchUse = "watch";
inline constexpr std::string_view kWatchShort =
    "Wait for every run of a commit and exit with its outcome";

cli::Command NewWatchCmd();

}  // namespace zelk::commands
