// The user's home directory, where the configuration directory lives when
// XDG_CONFIG_HOME is not set.
#pragma once

#include <optional>
#include <string>

namespace zelk::platform {

// HOME when it is set and not empty, otherwise the account database's entry for the current
// user (on Windows: USERPROFILE, otherwise the user's profile folder); nothing when neither
// knows.
std::optional<std::string> HomeDir();

}  // namespace zelk::platform
