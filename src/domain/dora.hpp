// The four DORA delivery metrics with the service's rating of each.
#pragma once

#include <cstdint>
#include <string>

namespace zelk::domain {

struct DeploymentFrequency {
  double DeploymentsPerDay = 0;
  std::int64_t TotalDeployments = 0;
  std::string Rating;
  bool operator==(const DeploymentFrequency&) const = default;
};

struct LeadTime {
  std::int64_t MedianMs = 0;
  std::string Rating;
  bool operator==(const LeadTime&) const = default;
};

// Rate is stored beside the two counts, not derived from them, so code that changes a count must
// set Rate too.
struct ChangeFailureRate {
  double Rate = 0;  // a fraction: 0.125 is 12.5 %
  std::int64_t FailedDeployments = 0;
  std::int64_t TotalDeployments = 0;
  std::string Rating;
  bool operator==(const ChangeFailureRate&) const = default;
};

struct MTTR {
  std::int64_t MedianMs = 0;
  std::int64_t IncidentCount = 0;
  std::string Rating;
  bool operator==(const MTTR&) const = default;
};

struct DORAMetrics {
  // The type is written with domain:: because the member takes the same name: unqualified, that
  // name would change meaning inside the class, which C++ does not allow.
  domain::DeploymentFrequency DeploymentFrequency;
  domain::LeadTime LeadTime;
  domain::ChangeFailureRate ChangeFailureRate;
  domain::MTTR MTTR;
  std::int64_t PeriodDays = 0;
  bool operator==(const DORAMetrics&) const = default;
};

}  // namespace zelk::domain
