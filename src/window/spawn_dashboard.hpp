// Opening the dashboard in a new terminal window of its own: a desktop feature of macOS that
// this build refuses.
#pragma once

#include <string>

#include "core/error.hpp"

namespace zelk::window {

// Always fails with "window management requires macOS" here; the arguments are not looked at.
Result<> SpawnDashboard(const std::string& position, bool pin);

}  // namespace zelk::window
