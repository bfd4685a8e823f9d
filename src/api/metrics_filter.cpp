/*
 * Turns the filter into query parameters; an unset field adds no key at all, so the URL never
 * carries "providers=" with nothing behind it.
 */
#include "api/metrics_filter.hpp"

namespace zelk::api {

Params MetricsFilter::params() const {
  Params out;
  if (PeriodDays > 0) out.emplace("periodDays", std::to_string(PeriodDays));
  if (!Providers.empty()) out.emplace("providers", Providers);
  if (!Organisations.empty()) out.emplace("organisations", Organisations);
  if (!RepositorySearch.empty()) out.emplace("repositorySearch", RepositorySearch);
  return out;
}

}  // namespace zelk::api
