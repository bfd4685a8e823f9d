// A run's identity across fetches as a set member: hashing and comparing runs by their key
// (provider, repository and id joined by colons) without building the key's text, so that
// merging or comparing lists of 100,000 runs allocates no strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "domain/run.hpp"

namespace zelk::domain {

// True exactly when a.Key() == b.Key(), colons inside fields included.
bool SameKey(const PipelineRun& a, const PipelineRun& b);
// The hash of the key's text: equal for runs whose keys are equal.
std::size_t KeyHash(const PipelineRun& run);

// The runs of one or more lists, at most one per key, held by address: the runs must outlive
// the set. Open addressing in one array, sized once, so filling it allocates nothing per run.
class RunKeySet {
 public:
  // Room for `expected` runs without growing.
  explicit RunKeySet(std::size_t expected);

  // Adds the run unless one with its key is in the set already; true when it was added.
  bool insert(const PipelineRun& run);
  bool contains(const PipelineRun& run) const;

 private:
  struct Slot {
    std::size_t hash = 0;
    const PipelineRun* run = nullptr;
  };

  // The index of the slot holding the run's key, or of the empty slot where it belongs.
  std::size_t indexFor(const PipelineRun& run, std::size_t hash) const;
  void grow();

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace zelk::domain
