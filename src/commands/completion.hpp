// The "completion" command: writes a shell's completion script for the whole command tree.
#pragma once

#include <CLI/CLI.hpp>

#include "commands/command.hpp"

namespace zelk::commands {

// `root` is read when a script is written, so it must outlive the command (the root owns it).
Command NewCompletionCmd(const CLI::App& root);

}  // namespace zelk::commands
