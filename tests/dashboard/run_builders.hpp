// Runs for tests, built from the few fields a test cares about at a fixed clock, and the
// service's JSON answer that carries them.
#pragma once

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "domain/run.hpp"

namespace zelk::dashboard::testing {

using namespace std::chrono_literals;

inline TimePoint fixedNow() { return domain::ParseTimestamp("2026-06-15T12:00:00Z"); }

inline std::string stamp(TimePoint t) {
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", std::chrono::floor<std::chrono::seconds>(t));
}

// A GitHub run of acme/web on main, 1m 30s long, last updated `ago` before fixedNow().
inline domain::PipelineRun makeRun(std::string id, std::string status = "success",
                                   std::chrono::seconds ago = 5min,
                                   std::string repository = "acme/web") {
  domain::PipelineRun run;
  run.ID = std::move(id);
  run.Provider = "github";
  run.Repository = std::move(repository);
  run.Pipeline = "build";
  run.Branch = "main";
  run.Status = std::move(status);
  run.UpdatedAt = stamp(fixedNow() - ago);
  run.URL = "https://ci.example/" + run.Repository + "/runs/" + run.ID;
  run.DurationMs = 90'000;
  return run;
}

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
