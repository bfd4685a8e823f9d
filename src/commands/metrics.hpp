// The metrics commands: "dora", "costs" and "performance", one family with the same four
// flags (period, providers, orgs, repo), each printing one report of the service's analysis.
#pragma once

#include <string_view>

#include "cli/command.hpp"

namespace zelk::commands {

// The use line and the short description of each, which the root lists without building it.
inline constexpr std::string_view kDORAUse = "dora";
inline constexpr std::string_view kDORAShort = "Show DORA metrics";
inline constexpr std::string_view kCostsUse = "costs";
inline constexpr std::string_view kCostsShort = "Show cost analysis";
inline constexpr std::string_view kPerformanceUse = "performance";
inline constexpr std::string_view kPerformanceShort = "Show pipeline performance analysis";

cli::Command NewDORACmd();
cli::Command NewCostsCmd();
cli::Command NewPerformanceCmd();

}  // namespace zelk::commands
