// The service's answers to authorised requests: the seven endpoints over the dataset as it
// is at an instant. Bodies are cached per instant and query, so that a dashboard polling a
// large dataset, or a benchmark, costs one encoding per second and not one per request; and
// the runs that have ended are kept encoded, so the runs answer at a new instant encodes
// only the runs that are still queued or running.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "dataset.hpp"
#include "ended_runs.hpp"
#include "timestamp.hpp"

namespace zelk::mock {

struct Answer {
  int Status = 200;
  std::shared_ptr<const std::string> Body;
};

// Query parameters by name, decoded.
using Query = std::map<std::string, std::string>;

class Service {
 public:
  explicit Service(Dataset dataset) : dataset_(std::move(dataset)) {}

  const Dataset& Data() const { return dataset_; }

  // The answer for a decoded path and query at `now`; unknown paths are 404 and a bad
  // period is 400, each with the service's error body.
  Answer Get(const std::string& path, const Query& query, Millis now);

 private:
  Answer compute(const std::string& path, const Query& query, Millis now);

  Dataset dataset_;
  // Held while a runs answer is encoded: it reads and adds to the ended runs.
  std::mutex endedMutex_;
  EndedRuns endedRuns_;
  std::mutex cacheMutex_;
  Millis cachedAt_ = 0;
  std::map<std::string, Answer> cache_;
};

}  // namespace zelk::mock
