// The messages the dashboard's own commands deliver back to Update: the one-second tick and
// the answers of the run-list and metrics fetches.
#pragma once

#include <memory>
#include <optional>

#include "core/error.hpp"
#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"

namespace zelk::dashboard {

struct tickMsg {};

struct fetchRunsMsg {
  domain::RunList runs;  // empty list (never null) when err is set
  std::optional<Error> err;
};

struct fetchDORAMsg {
  std::shared_ptr<const domain::DORAMetrics> metrics;
  std::optional<Error> err;
};

struct fetchCostsMsg {
  std::shared_ptr<const domain::CostMetrics> metrics;
  std::optional<Error> err;
};

struct fetchPerformanceMsg {
  std::shared_ptr<const domain::PerformanceMetrics> metrics;
  std::optional<Error> err;
};

}  // namespace zelk::dashboard
