// The period and filters shared by the DORA, cost and performance endpoints.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zelk::api {

// Query parameters, kept sorted by key as they are sent.
using Params = std::map<std::string, std::string>;

struct MetricsFilter {
  std::int64_t PeriodDays = 0;
  std::string Providers;
  std::string Organisations;
  std::string RepositorySearch;

  // Only the fields that are set: a period above 0, texts that are not empty.
  Params params() const;
};

}  // namespace zelk::api
