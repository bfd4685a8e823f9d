// Every text that shows a decoded record to the user, as one text, so that a fuzz target can
// check all of it: the reports of a result type without colour, or its texts where a listing
// prints them as they are.
#pragma once

#include <string>
#include <vector>

#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/inventory.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"

namespace zelk::fuzz {

std::string Rendered(const std::vector<domain::PipelineRun>& runs);
std::string Rendered(const domain::PipelineRun& run);
std::string Rendered(const std::vector<domain::Connection>& connections);
std::string Rendered(const std::vector<domain::Repository>& repositories);
std::string Rendered(const domain::DORAMetrics& metrics);
std::string Rendered(const domain::CostMetrics& metrics);
std::string Rendered(const domain::PerformanceMetrics& metrics);

}  // namespace zelk::fuzz
