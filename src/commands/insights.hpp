// "insights": what the runs of the last days say about the pipelines: flaky pipelines,
// failing jobs, slowest jobs and pipelines slowing down, worked out from one run list.
#pragma once

#include <string_view>

#include "cli/command.hpp"

namespace zelk::commands {

inline constexpr std::string_view kInsightsUse = "insights";
inline constexpr std::string_view kInsightsShort =
    "Show flaky pipelines, failing and slowest jobs, and slowing pipelines";

cli::Command NewInsightsCmd();

}  // namespace zelk::commands
