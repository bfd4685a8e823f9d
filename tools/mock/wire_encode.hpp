// The service's response bodies: records inside the "data" envelope, and the error body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dataset.hpp"
#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/inventory.hpp"
#include "domain/performance.hpp"
#include "ended_runs.hpp"
#include "run_view.hpp"

namespace zelk::mock {

// The runs of the dataset at `now` (see Dataset::ForEachRun), written straight from the
// dataset without building records. Runs that `ended` remembers are copied from it, and the
// runs found ended are added to it.
std::string EncodeRuns(const Dataset& dataset, Millis now, std::int64_t periodDays,
                       EndedRuns& ended);
std::string EncodeData(const RunView& run);
std::string EncodeData(const std::vector<domain::Connection>& connections);
std::string EncodeData(const std::vector<domain::Repository>& repositories);
std::string EncodeData(const domain::DORAMetrics& dora);
std::string EncodeData(const domain::CostMetrics& costs);
std::string EncodeData(const domain::PerformanceMetrics& performance);

// {"error":{"code":...,"message":...}}
std::string EncodeError(std::string_view code, std::string_view message);

}  // namespace zelk::mock
