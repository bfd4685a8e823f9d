// The `dashboard` command: the live full-screen dashboard on the terminal's alternate screen.
#pragma once

#include <string_view>

#include "cli/command.hpp"

namespace zelk::commands {

// The use line and the short description, which the root lists without building the command.
inline constexpr std::string_view kDashboardUse = "dashboard";
inline constexpr std::string_view kDashboardShort = "Live TUI dashboard";

cli::Command NewDashboardCmd();

}  // namespace zelk::commands
