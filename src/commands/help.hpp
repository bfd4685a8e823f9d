// The help text of a command: its long description (or its short one), a blank line, and
// the usage block with its command line, subcommands and flags.
#pragma once

#include <string>

#include "commands/command.hpp"

namespace zelk::commands {

// `parentPath` is the path of the command's parent ("zelk" for a subcommand of the root,
// empty for the root). The text ends with a line break.
std::string RenderHelp(const Command& command, const std::string& parentPath);

}  // namespace zelk::commands
