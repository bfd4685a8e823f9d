// The made-up organisation the mock serves: repositories on the four providers, the
// connections that link them to the service, and how each repository's pipelines behave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/inventory.hpp"
#include "timestamp.hpp"

namespace zelk::mock {

struct PipelineProfile {
  std::string Name;
  std::vector<std::string> Jobs;  // in the order they run, 2 to 6 of them
  std::vector<double> JobShares;  // each job's share of a run, summing to 1
  Millis TypicalMs = 0;           // median duration at the start of the week
  double Drift = 0;               // relative change of durations over a week; > 0 slows
  // Factor on the durations of runs created in the last day of the week: > 1 makes the
  // pipeline one that got slower lately.
  double LastDaySlowdown = 1;
  // The job that fails this pipeline's failed runs, which come more often than elsewhere;
  // the pipeline builds main's latest commit again and again, so a failure is often followed
  // by a success on the same commit: a flaky pipeline. Empty for an ordinary pipeline.
  std::optional<std::size_t> FlakyJob;
};

struct RepoProfile {
  std::string Name;  // "org/name", as runs carry it
  std::string Org;
  std::string ShortName;
  std::string Provider;
  std::string ConnectionID;
  double FailureRate = 0;
  double Weight = 0;  // relative share of the organisation's runs
  std::vector<PipelineProfile> Pipelines;
};

struct Organisation {
  std::string Company;
  std::vector<RepoProfile> Repos;
  std::vector<domain::Connection> Connections;

  std::vector<domain::Repository> Repositories() const;
  // The repository of that name; nullptr when the organisation has none.
  const RepoProfile* FindRepo(std::string_view name) const;
};

// 6 to 12 repositories spread over github, gitlab, bitbucket and jenkins, all four present.
Organisation MakeOrganisation(std::uint64_t seed, Millis origin);

}  // namespace zelk::mock
