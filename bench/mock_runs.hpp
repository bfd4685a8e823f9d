// What the benchmarks over run lists share: a week of the mock's organisation decoded from
// the mock service's answer, jobs included, so that each run's texts lie in the body where
// the service wrote them, as in `zelk`; and the counter of time per run.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "api/decode.hpp"
#include "domain/run.hpp"
#include "tools/mock/dataset.hpp"
#include "tools/mock/ended_runs.hpp"
#include "tools/mock/wire_encode.hpp"

namespace zelk::bench {

// The instant the service answered: the runs' ages are those of the week before it.
inline constexpr mock::Millis kMockOrigin = 1'797'000'000'000;
inline const TimePoint kMockNow{std::chrono::milliseconds(kMockOrigin)};

// `count` runs of seed 1 over the week before kMockNow, decoded once per size.
inline const std::vector<domain::PipelineRun>& DecodedMockRuns(std::size_t count) {
  static std::map<std::size_t, std::vector<domain::PipelineRun>> cache;
  auto [it, added] = cache.try_emplace(count);
  if (added) {
    const mock::Dataset dataset(1, count, kMockOrigin);
    mock::EndedRuns ended;
    auto decoded = api::decode<std::vector<domain::PipelineRun>>(
        mock::EncodeRuns(dataset, kMockOrigin, 7, ended));
    if (decoded) it->second = std::move(*decoded);
  }
  return it->second;
}

// Items processed and "per_run": CPU time divided by the number of runs.
inline void PerRun(benchmark::State& state, std::size_t runs) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * runs));
  state.counters["per_run"] =
      benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

}  // namespace zelk::bench
