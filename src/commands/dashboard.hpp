// The `dashboard` command: the live full-screen dashboard on the terminal's alternate screen.
#pragma once

#include "commands/command.hpp"

namespace zelk::commands {

Command NewDashboardCmd();

}  // namespace zelk::commands
