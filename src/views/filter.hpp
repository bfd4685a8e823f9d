// A selection of runs by repository, status, branch, commit and provider, as the dashboard
// keeps it and `zelk watch` follows a commit. Empty fields set no condition; a run passes when it
// meets every condition set.
#pragma once

#include <string>
#include <string_view>

#include "domain/run_selection.hpp"

namespace zelk::views {

struct Filter {
  // The Status that admits every status.
  static constexpr std::string_view kAnyStatus = "all";

  std::string RepoPattern;  // the repository contains this text
  std::string Status;       // equal, or kAnyStatus for any status
  std::string Branch;       // equal
  std::string Provider;     // equal
  std::string Commit;       // the start of the commit's SHA, in any letter case

  bool IsActive() const;
  // The passing runs of `runs` in their order (all of them when inactive), selected by
  // reference: no run is copied.
  domain::SelectedRuns Apply(const domain::RunList& runs) const;

  bool operator==(const Filter&) const = default;

 private:
  bool matches(const domain::PipelineRun& run) const;
};

}  // namespace zelk::views
