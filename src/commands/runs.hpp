// The run and inventory commands: "runs" (recent runs with a summary and optional filters),
// "run <id>" (one run in detail), "connections" and "repos".
#pragma once

#include <string>
#include <string_view>

#include "cli/command.hpp"

namespace zelk::commands {

// The use line and the short description of each, which the root lists without building it.
inline constexpr std::string_view kRunsUse = "runs";
inline constexpr std::string_view kRunsShort = "List recent pipeline runs";
inline constexpr std::string_view kRunUse = "run <id>";
inline constexpr std::string_view kRunShort = "Show details for a specific pipeline run";
inline constexpr std::string_view kConnectionsUse = "connections";
inline constexpr std::string_view kConnectionsShort = "List connected CI/CD providers";
inline constexpr std::string_view kReposUse = "repos";
inline constexpr std::string_view kReposShort = "List repositories";

cli::Command NewRunsCmd();
cli::Command NewRunCmd();
cli::Command NewConnectionsCmd();
cli::Command NewReposCmd();

}  // namespace zelk::commands
