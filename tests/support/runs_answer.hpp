// The identities of runs and the service's JSON answer that carries them, for the dashboard's
// tests in process and end to end; the runs themselves come from the shared RunBuilder.
#pragma once

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <string>
#include <vector>

#include "domain/run.hpp"
#include "support/run_builder.hpp"

namespace zelk::dashboard::testing {

using zelk::testing::kNow;
using zelk::testing::RunBuilder;
using zelk::testing::Stamp;

inline std::vector<std::string> keysOf(const std::vector<domain::PipelineRun>& runs) {
  std::vector<std::string> keys;
  for (const auto& run : runs) keys.push_back(run.Key());
  return keys;
}

// The service's answer carrying `runs` (only the fields the dashboard shows).
inline std::string runsBody(const std::vector<domain::PipelineRun>& runs) {
  std::vector<std::string> items;
  for (const auto& run : runs) {
    items.push_back(fmt::format(
        R"({{"id":"{}","provider":"{}","repository":"{}","pipeline":"{}","branch":"{}",)"
        R"("status":"{}","updatedAt":"{}","url":"{}","durationMs":{}}})",
        run.ID, run.Provider, run.Repository, run.Pipeline, run.Branch, run.Status, run.UpdatedAt,
        run.URL, run.DurationMs));
  }
  return fmt::format(R"({{"data":[{}]}})", fmt::join(items, ","));
}

}  // namespace zelk::dashboard::testing
