// What a metrics request covers: its period and its provider, organisation and repository
// filters, read from the query the way the service reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "domain/run.hpp"

namespace zelk::mock {

// The period a metrics request gets when it names none.
inline constexpr std::int64_t DefaultMetricsPeriodDays = 30;

struct MetricsQuery {
  std::int64_t PeriodDays = DefaultMetricsPeriodDays;
  std::vector<std::string> Providers;      // empty: every provider
  std::vector<std::string> Organisations;  // empty: every organisation
  std::string RepositorySearch;            // empty: every repository

  // Lists are comma-separated with blanks around entries ignored; the search matches any
  // part of a repository name, ignoring letter case. A period that is not a positive whole
  // number is an error.
  static Result<MetricsQuery> Parse(const std::string& periodDays, const std::string& providers,
                                    const std::string& organisations,
                                    const std::string& repositorySearch);

  bool Covers(const domain::PipelineRun& run) const;
};

// A period in days read from a query value; empty gives `fallback`.
Result<std::int64_t> ParsePeriodDays(const std::string& text, std::int64_t fallback);

}  // namespace zelk::mock
