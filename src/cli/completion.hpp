// The "completion" command: writes a shell's completion script for the whole command tree.
#pragma once

#include <CLI/CLI.hpp>
#include <string_view>

#include "cli/command.hpp"

namespace zelk::cli {

// The use line and the short description, which the root lists without building the command.
inline constexpr std::string_view kCompletionUse = "completion";
inline constexpr std::string_view kCompletionShort = "Generate a shell completion script";

// `root` is read when a script is written, so it must outlive the command (the root owns it).
Command NewCompletionCmd(const CLI::App& root);

}  // namespace zelk::cli
