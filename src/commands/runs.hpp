// The run and inventory commands: "runs" (recent runs with a summary and optional filters),
// "run <id>" (one run in detail), "connections" and "repos".
#pragma once

#include <string>
#include <vector>

#include "commands/command.hpp"
#include "domain/run.hpp"

namespace zelk::commands {

Command NewRunsCmd();
Command NewRunCmd();
Command NewConnectionsCmd();
Command NewReposCmd();

// The runs whose status and provider equal the filters exactly and whose repository contains
// `repo`; an empty filter lets everything pass. Order is kept.
std::vector<domain::PipelineRun> filterRuns(const std::vector<domain::PipelineRun>& runs,
                                            const std::string& status, const std::string& provider,
                                            const std::string& repo);

}  // namespace zelk::commands
