// "zelk logout": removes the stored API key of the configured service address, from the
// system keyring and from the configuration file, whose other settings stay.
#pragma once

#include <string_view>

#include "cli/command.hpp"

namespace zelk::commands {

// The use line and the short description, which the root lists without building the command.
inline constexpr std::string_view kLogoutUse = "logout";
inline constexpr std::string_view kLogoutShort = "Remove your stored API key";

cli::Command NewLogoutCmd();

}  // namespace zelk::commands
