// The metrics commands: "dora", "costs" and "performance", one family with the same four
// flags (period, providers, orgs, repo), each printing one report of the service's analysis.
#pragma once

#include "commands/command.hpp"

namespace zelk::commands {

Command NewDORACmd();
Command NewCostsCmd();
Command NewPerformanceCmd();

}  // namespace zelk::commands
