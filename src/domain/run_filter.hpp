// Selecting runs by the values of their fields, under the two rule sets that use it: the
// one-shot commands' flags (`filterRuns`) and the dashboard's filter (`Filter`), which is also
// what `zelk watch` follows a commit with. Both test the same conditions; they differ only in
// that the dashboard's status "all" admits every status, where to the one-shot commands it is
// a status like any other, which no run has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/run.hpp"
#include "domain/run_selection.hpp"

namespace zelk::domain {

// The conditions on one run, each set by a text that is not empty: the repository contains
// `Repository`; status, branch and provider equal theirs exactly, letter case included; the
// commit's SHA starts with `Commit` in any letter case. The texts are borrowed, not kept.
struct RunConditions {
  std::string_view Repository;
  std::string_view Status;
  std::string_view Branch;
  std::string_view Provider;
  std::string_view Commit;

  bool AnySet() const;
  // Whether `run` meets every condition set (any run when none is).
  bool Admits(const PipelineRun& run) const;
};

// The one-shot commands' rules: a new list of the runs that meet every condition, in their
// order.
std::vector<PipelineRun> filterRuns(const std::vector<PipelineRun>& runs,
                                    const RunConditions& conditions);

// The dashboard's filter, kept in its model. Empty fields set no condition; a run passes when
// it meets every condition set.
struct Filter {
  // The Status that admits every status.
  static constexpr std::string_view kAnyStatus = "all";

  std::string RepoPattern;  // the repository contains this text
  std::string Status;       // equal, or kAnyStatus for any status
  std::string Branch;       // equal
  std::string Provider;     // equal
  std::string Commit;       // the start of the commit's SHA, in any letter case

  bool IsActive() const;
  // The status a run must have to pass: empty when Status sets no condition, as kAnyStatus
  // does not.
  std::string_view RequiredStatus() const;
  // The passing runs of `runs` in their order (all of them when inactive), selected by
  // reference: no run is copied.
  SelectedRuns Apply(const RunList& runs) const;

  bool operator==(const Filter&) const = default;

 private:
  // The fields as conditions, with `status` for Status.
  RunConditions conditions(std::string_view status) const;
};

}  // namespace zelk::domain
