// What the parser left on a command's node after a parse: its help flag, its positional
// arguments, the root's version flag. Shared by the runner and the command constructors.
#pragma once

#include <string_view>

#include "cli/command.hpp"

namespace zelk::cli {

inline constexpr std::string_view kHelpFlag = "-h,--help";
inline constexpr std::string_view kVersionFlag = "-v,--version";
// The name of the option that collects positional arguments; never shown.
inline constexpr std::string_view kArgsSlot = "args";

bool HelpRequested(const CLI::App& app);
bool VersionRequested(const CLI::App& app);
Args PositionalArgs(const CLI::App& app);

}  // namespace zelk::cli
