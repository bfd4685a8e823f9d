// The insights as JSON for scripts: one object with the four lists, each entry's figures
// under camelCase names, durations in whole milliseconds, times as the service wrote them.
#pragma once

#include "domain/insights.hpp"
#include "wire/json_writer.hpp"

namespace zelk::wire {

// {"flaky": [...], "failingJobs": [...], "slowestJobs": [...], "slowingDown": [...]}.
void Write(JsonWriter& json, const domain::Insights& insights);

}  // namespace zelk::wire
