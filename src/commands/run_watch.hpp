// "zelk run <id> --watch": the run fetched again every interval until its status is terminal.
// On a terminal the detail is redrawn in place under a line saying how to stop; elsewhere each
// change of the run's or a job's status is one line, so a log shows how the run went.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "api/client.hpp"
#include "core/error.hpp"
#include "domain/run.hpp"

namespace zelk::commands {

struct WatchSettings {
  std::chrono::milliseconds Interval{3000};
  // Redraw the detail in place (a terminal that receives the report) instead of writing lines.
  bool Redraw = false;
  // Colour the redrawn detail, as the terminal that shows it takes colour.
  bool Color = false;
};

// The service refusing the key or not knowing what is watched will not change by waiting:
// such a failure ends a watch, any other is shown and watching goes on.
bool EndsWatching(const Error& error);

// An interval as the user reads it: "3s", "0.5s".
std::string IntervalText(std::chrono::milliseconds interval);

// The run once its status is terminal, with the screen left clean for the final report. A
// failed fetch is shown and watching goes on, except for the service refusing the key or not
// knowing the run, which end it with that error; ctrl+c ends it with an Interrupted error. Change
// lines go to `progress`, failures and their retries to `err`.
Result<domain::PipelineRun> WatchRun(const api::Client& client, const std::string& id,
                                     const WatchSettings& settings, std::ostream& progress,
                                     std::ostream& err);

}  // namespace zelk::commands
