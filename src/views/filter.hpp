// A selection of runs by repository, status, branch and provider, as the dashboard keeps
// it. Empty fields set no condition; a run passes when it meets every condition set.
#pragma once

#include <string>

#include "domain/run.hpp"

namespace zelk::views {

struct Filter {
  std::string RepoPattern;  // the repository contains this text
  std::string Status;       // equal, or "all" for any status
  std::string Branch;       // equal
  std::string Provider;     // equal

  bool IsActive() const;
  // The very list passed in when inactive (no copy); otherwise a new list of the passing
  // runs in their order.
  domain::RunList Apply(const domain::RunList& runs) const;

  bool operator==(const Filter&) const = default;

 private:
  bool matches(const domain::PipelineRun& run) const;
};

}  // namespace zelk::views
