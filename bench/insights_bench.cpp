// Cost of the insights (flaky pipelines, failing and slowest jobs, slowing pipelines) as the
// run list grows, over runs decoded from the mock service's answer, jobs included, as
// `zelk insights` and the dashboard's Insights screen hold them. Time per run staying flat
// from 1,000 to 100,000 runs shows the computation is linear (give or take the sorting of
// each job's durations for its median). The reference reads, once, every text and time the
// insights read (each run's update time and each job's two times parsed, the names touched):
// the least any such computation has to do, so ratios against it compare between machines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include "api/decode.hpp"
#include "domain/insights.hpp"
#include "domain/run.hpp"
#include "tools/mock/dataset.hpp"
#include "tools/mock/ended_runs.hpp"
#include "tools/mock/wire_encode.hpp"
#include "views/insights_report.hpp"

namespace {

using zelk::domain::PipelineRun;

constexpr zelk::mock::Millis kOrigin = 1'797'000'000'000;
const zelk::TimePoint kNow{std::chrono::milliseconds(kOrigin)};

// A week of `count` runs of the mock's organisation, decoded once per size.
const std::vector<PipelineRun>& runsOf(std::size_t count) {
  static std::map<std::size_t, std::vector<PipelineRun>> cache;
  auto [it, added] = cache.try_emplace(count);
  if (added) {
    const zelk::mock::Dataset dataset(1, count, kOrigin);
    zelk::mock::EndedRuns ended;
    auto decoded = zelk::api::decode<std::vector<PipelineRun>>(
        zelk::mock::EncodeRuns(dataset, kOrigin, 7, ended));
    if (decoded) it->second = std::move(*decoded);
  }
  return it->second;
}

void perRun(benchmark::State& state, std::size_t runs) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * runs));
  state.counters["per_run"] =
      benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_ReferenceReadTheFields(benchmark::State& state) {
  const auto& runs = runsOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const PipelineRun& run : runs) {
      sum += run.UpdatedAtTime().time_since_epoch().count();
      sum += static_cast<std::int64_t>(run.Repository.size() + run.Pipeline.size() +
                                       run.CommitSha.size() + run.Status.size());
      for (const zelk::domain::Job& job : run.Jobs) {
        sum += zelk::domain::ParseTimestamp(job.StartedAt).time_since_epoch().count();
        sum += zelk::domain::ParseTimestamp(job.UpdatedAt).time_since_epoch().count();
        sum += static_cast<std::int64_t>(job.Name.size() + job.Status.size());
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  perRun(state, runs.size());
}

void BM_CalculateInsights(benchmark::State& state) {
  const auto& runs = runsOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zelk::domain::CalculateInsights(runs, kNow));
  perRun(state, runs.size());
}

// What the Insights screen does on each redraw: the computation and its text.
void BM_CalculateAndRenderInsights(benchmark::State& state) {
  const auto& runs = runsOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        zelk::views::RenderInsights(zelk::domain::CalculateInsights(runs, kNow), kNow, true));
  }
  perRun(state, runs.size());
}

BENCHMARK(BM_ReferenceReadTheFields)
    ->ArgName("runs")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateInsights)
    ->ArgName("runs")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateAndRenderInsights)
    ->ArgName("runs")
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
