// The service's response bodies: records inside the "data" envelope, and the error body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/inventory.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"

namespace zelk::mock {

std::string EncodeData(const std::vector<domain::PipelineRun>& runs);
std::string EncodeData(const domain::PipelineRun& run);
std::string EncodeData(const std::vector<domain::Connection>& connections);
std::string EncodeData(const std::vector<domain::Repository>& repositories);
std::string EncodeData(const domain::DORAMetrics& dora);
std::string EncodeData(const domain::CostMetrics& costs);
std::string EncodeData(const domain::PerformanceMetrics& performance);

// {"error":{"code":...,"message":...}}
std::string EncodeError(std::string_view code, std::string_view message);

}  // namespace zelk::mock
