// The mock service's runs answer at 100,000 runs: built from nothing (a service's first
// answer), at a new instant of a service that has answered before (the runs that ended are
// copied from earlier answers, only the ones still queued or running are built), and again
// at the same instant (the whole body is cached). The first is the reference.
#include <benchmark/benchmark.h>

#include <memory>

#include "tools/mock/service.hpp"

namespace {

using zelk::mock::Millis;
using zelk::mock::Service;

constexpr std::size_t kRuns = 100'000;
constexpr Millis kOrigin = 1'797'000'000'000;
// Ten minutes into the live stream: dozens of live runs have ended, a few are running.
constexpr Millis kAt = kOrigin + 10 * zelk::mock::Minute;

std::unique_ptr<Service> newService() {
  return std::make_unique<Service>(zelk::mock::Dataset(1, kRuns, kOrigin));
}

void BM_RunsAnswerFirst(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Service> service = newService();
    state.ResumeTiming();
    benchmark::DoNotOptimize(service->Get("/v1/runs", {}, kAt));
    state.PauseTiming();
    service.reset();
    state.ResumeTiming();
  }
}

void BM_RunsAnswerNewInstant(benchmark::State& state) {
  std::unique_ptr<Service> service = newService();
  Millis at = kAt;
  service->Get("/v1/runs", {}, at);
  for (auto _ : state) {
    at += zelk::mock::Second;
    benchmark::DoNotOptimize(service->Get("/v1/runs", {}, at));
  }
}

void BM_RunsAnswerSameInstant(benchmark::State& state) {
  std::unique_ptr<Service> service = newService();
  service->Get("/v1/runs", {}, kAt);
  for (auto _ : state) benchmark::DoNotOptimize(service->Get("/v1/runs", {}, kAt));
}

BENCHMARK(BM_RunsAnswerFirst)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RunsAnswerNewInstant)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RunsAnswerSameInstant)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
