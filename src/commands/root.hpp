// The root of the command tree and the one call main makes: parse the arguments, show help
// or the version, check the positional arguments and run the selected command's action.
#pragma once

#include <string>

#include "cli/command.hpp"
#include "cli/io.hpp"
#include "core/error.hpp"

namespace zelk::commands {

// The root "zelk" with its nine subcommands in their fixed order, plus help and completion.
cli::Command NewRootCmd(const std::string& version);

// The same tree as far as running `args` can tell: the commands that no argument names are
// listed (name and short description) but not built. Building every command's flags was most
// of the work of a short command such as `zelk --version`. The parser selects a command only
// by a word equal to its name (no aliases, prefixes or case folding), so a command that no
// argument names never runs; help and completion read the whole tree, so when either is
// named, everything is built.
cli::Command NewRootCmdFor(const cli::Args& args, const std::string& version);

// Runs `root` over the process arguments (without the program name). Help, version and the
// command's own output go to io.Out; the error, if any, is returned for main to print.
Result<> Execute(const cli::Command& root, const cli::Args& args, cli::IO& io);

}  // namespace zelk::commands
