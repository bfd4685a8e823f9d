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
#include <vector>

#include "domain/insights.hpp"
#include "domain/run.hpp"
#include "mock_runs.hpp"
#include "views/insights_report.hpp"

namespace {

using zelk::bench::kMockNow;
using zelk::bench::PerRun;
using zelk::domain::PipelineRun;

const std::vector<PipelineRun>& runsOf(std::int64_t count) {
  return zelk::bench::DecodedMockRuns(static_cast<std::size_t>(count));
}

void BM_ReferenceReadTheFields(benchmark::State& state) {
  const auto& runs = runsOf(state.range(0));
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
  PerRun(state, runs.size());
}

void BM_CalculateInsights(benchmark::State& state) {
  const auto& runs = runsOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(zelk::domain::CalculateInsights(runs, kMockNow));
  PerRun(state, runs.size());
}

// What the Insights screen does on each redraw: the computation and its text.
void BM_CalculateAndRenderInsights(benchmark::State& state) {
  const auto& runs = runsOf(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(zelk::views::RenderInsights(
        zelk::domain::CalculateInsights(runs, kMockNow), kMockNow, true));
  }
  PerRun(state, runs.size());
}

BENCHMARK(BM_ReferenceReadTheFields)
    ->ArgName("runs")
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateInsights)
    ->ArgName("runs")
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateAndRenderInsights)
    ->ArgName("runs")
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
