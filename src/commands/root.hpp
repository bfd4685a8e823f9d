// The root of the command tree and the one call main makes: parse the arguments, show help
// or the version, check the positional arguments and run the selected command's action.
#pragma once

#include <string>

#include "commands/command.hpp"
#include "commands/io.hpp"
#include "core/error.hpp"

namespace zelk::commands {

// The root "zelk" with its nine subcommands in their fixed order, plus help and completion.
Command NewRootCmd(const std::string& version);

// Runs `root` over the process arguments (without the program name). Help, version and the
// command's own output go to io.Out; the error, if any, is returned for main to print.
Result<> Execute(const Command& root, const Args& args, IO& io);

}  // namespace zelk::commands
