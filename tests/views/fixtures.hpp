// Fixed clock and run records for renderer tests.
#pragma once

#include <fmt/format.h>

#include <chrono>
#include <string>

#include "core/clock.hpp"
#include "domain/run.hpp"

namespace zelk::testing {

// The instant every renderer test treats as "now".
inline const TimePoint kNow = domain::ParseTimestamp("2026-03-10T12:00:00Z");

// RFC 3339 text (UTC, microseconds) of the instant `ago` before kNow.
inline std::string Ago(std::chrono::microseconds ago) {
  using namespace std::chrono;
  TimePoint t = kNow - ago;
  auto day = floor<days>(t);
  year_month_day date{day};
  hh_mm_ss<microseconds> time{t - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     time.hours().count(), time.minutes().count(), time.seconds().count(),
                     time.subseconds().count());
}

// A run with the fields the renderers look at; the rest stay empty.
inline domain::PipelineRun MakeRun(std::string repository, std::string status,
                                   std::string updatedAt = Ago(std::chrono::minutes(5)),
                                   std::int64_t durationMs = 90'000) {
  return domain::PipelineRun{.ID = "101",
                             .Provider = "github",
                             .Repository = std::move(repository),
                             .Pipeline = "build",
                             .Branch = "main",
                             .Status = std::move(status),
                             .UpdatedAt = std::move(updatedAt),
                             .DurationMs = durationMs};
}

}  // namespace zelk::testing
