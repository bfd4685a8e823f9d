// Rendering cost of the runs table and summary as the run list grows, with colour off and
// on. Time per run staying flat from 1,000 to 100,000 runs shows rendering is linear. The
// reference joins the same fields with fmt and no layout, so ratios against it are
// comparable between machines.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "domain/run.hpp"
#include "mock_runs.hpp"
#include "views/format.hpp"
#include "views/runs_table.hpp"

namespace {

using namespace std::chrono_literals;
using zelk::domain::PipelineRun;

const zelk::TimePoint kNow = zelk::domain::ParseTimestamp("2026-03-10T12:00:00Z");

// A deterministic mix of statuses, providers, name lengths (some cut by Truncate) and ages.
std::vector<PipelineRun> generateRuns(std::size_t count) {
  constexpr std::array statuses = {"success",   "failure", "running", "queued",
                                   "cancelled", "pending", "success", "success"};
  constexpr std::array providers = {"github", "gitlab", "bitbucket", "jenkins", "azure-devops"};
  constexpr std::array repositories = {"acme/web", "acme/service-with-a-very-long-name",
                                       "platform/infra", "mobile/app-ios"};
  std::vector<PipelineRun> runs;
  runs.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    int minutesAgo = static_cast<int>(i * 7 % (std::size_t{7} * 24 * 60));
    runs.push_back(PipelineRun{
        .ID = std::to_string(i),
        .Provider = providers[i % providers.size()],
        .Repository = repositories[i % repositories.size()],
        .Pipeline = i % 3 == 0 ? "build-and-test-everything" : "build",
        .Branch = i % 5 == 0 ? "feature/a-long-branch-name" : "main",
        .Status = statuses[i % statuses.size()],
        .UpdatedAt = fmt::format("2026-03-{:02}T{:02}:{:02}:00Z", 10 - minutesAgo / (24 * 60),
                                 minutesAgo / 60 % 24, minutesAgo % 60),
        .DurationMs = static_cast<std::int64_t>(i % 5000) * 1000});
  }
  return runs;
}

// Generated once per size, outside the timed loops.
const std::vector<PipelineRun>& runsOf(std::size_t count) {
  static std::map<std::size_t, std::vector<PipelineRun>> cache;
  auto [it, added] = cache.try_emplace(count);
  if (added) it->second = generateRuns(count);
  return it->second;
}

// The reference: the same seven fields per run joined with blanks, no padding or styling.
void joinFields(benchmark::State& state, const std::vector<PipelineRun>& runs) {
  for (auto _ : state) {
    std::string out;
    for (const PipelineRun& run : runs) {
      out += fmt::format(" {} {} {} {} {} {} {}\n", run.Status, run.Provider, run.Repository,
                         run.Pipeline, run.Branch, run.DurationMs, run.UpdatedAt);
    }
    benchmark::DoNotOptimize(out);
  }
  zelk::bench::PerRun(state, runs.size());
}

void BM_ReferenceJoinFields(benchmark::State& state) {
  joinFields(state, runsOf(static_cast<std::size_t>(state.range(0))));
}

void BM_RenderRunsTable(benchmark::State& state) {
  const auto& runs = runsOf(static_cast<std::size_t>(state.range(0)));
  const bool color = state.range(1) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(zelk::views::RenderRunsTable(runs, 0, kNow, color));
  zelk::bench::PerRun(state, runs.size());
}

void BM_RenderSummary(benchmark::State& state) {
  const auto& runs = runsOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zelk::views::RenderSummary(runs));
  zelk::bench::PerRun(state, runs.size());
}

// The same summary over pointers to the runs, the form in which the dashboard's filtered
// selection and its history hand them over: beside BM_RenderSummary, the cost of reading runs
// through a pointer each.
void BM_RenderSummaryOfPointers(benchmark::State& state) {
  const auto& runs = runsOf(static_cast<std::size_t>(state.range(0)));
  std::vector<const PipelineRun*> pointers;
  for (const PipelineRun& run : runs) pointers.push_back(&run);
  for (auto _ : state) benchmark::DoNotOptimize(zelk::views::RenderSummary(pointers));
  zelk::bench::PerRun(state, runs.size());
}

// 100,000 runs as `zelk runs` holds them: decoded from the mock service's answer, their texts
// pointing into the body, so that reading a row's values touches the body where the run was.
const std::vector<PipelineRun>& decodedRuns() { return zelk::bench::DecodedMockRuns(100'000); }

// The reference over decoded runs: their fields joined as above.
void BM_ReferenceJoinDecodedFields(benchmark::State& state) { joinFields(state, decodedRuns()); }

// The decoded runs' table as `zelk runs` writes it: piece by piece, each piece passed on and
// its buffer reused.
void BM_RenderDecodedRunsTableInPieces(benchmark::State& state) {
  const auto& runs = decodedRuns();
  const bool color = state.range(0) != 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    zelk::views::RenderRunsTable(runs, 0, zelk::bench::kMockNow, color,
                                 [&bytes](std::string_view piece) {
                                   benchmark::DoNotOptimize(piece.data());
                                   bytes += piece.size();
                                 });
  }
  benchmark::DoNotOptimize(bytes);
  zelk::bench::PerRun(state, runs.size());
}

BENCHMARK(BM_ReferenceJoinFields)
    ->ArgName("runs")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderRunsTable)
    ->ArgNames({"runs", "colour"})
    ->ArgsProduct({{1'000, 10'000, 100'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceJoinDecodedFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDecodedRunsTableInPieces)
    ->ArgName("colour")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
// The summary's sizes, the same over the list and over pointers so that the two read side by side.
void summarySizes(benchmark::internal::Benchmark* summary) {
  summary->ArgName("runs")->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_RenderSummary)->Apply(summarySizes);
BENCHMARK(BM_RenderSummaryOfPointers)->Apply(summarySizes);

}  // namespace

BENCHMARK_MAIN();
