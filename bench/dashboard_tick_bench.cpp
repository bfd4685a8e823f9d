// Cost of one dashboard tick (Update of a tickMsg, then View) as the terminal loop does it
// every second, on the runs table, the trends screen and the failures screen, with 1,000 to
// 100,000 runs in the list and in the history; cost of applying one refresh answer on
// the loop's thread, beside the history merge that the fetch's worker thread does first;
// and cost of opening the `/` prompt and of each key typed into it.
// References measured in the same run: one RenderSummary of the list (the linear pass the
// table screen avoids per frame by keeping the summary from the last fetch) and one pass
// reading every run's update time (the floor of any windowed computation over the history,
// which the trends and failures screens must redo each frame).
#include <benchmark/benchmark.h>
#include <fmt/chrono.h>
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "dashboard/history.hpp"
#include "dashboard/messages.hpp"
#include "dashboard/model.hpp"
#include "domain/run.hpp"
#include "term/frame_writer.hpp"
#include "term/message.hpp"
#include "views/runs_table.hpp"

namespace {

using namespace std::chrono_literals;
using zelk::domain::PipelineRun;
namespace dashboard = zelk::dashboard;

const zelk::TimePoint kNow = zelk::domain::ParseTimestamp("2026-06-15T12:00:00Z");

// A week of runs, newest first, one every ~6 seconds at 100,000 runs, across 40 repositories
// and the usual mix of statuses.
std::vector<PipelineRun> weekOfRuns(std::size_t count) {
  constexpr std::array statuses = {"success", "success", "success",   "failure",
                                   "running", "queued",  "cancelled", "success"};
  constexpr std::array providers = {"github", "gitlab", "bitbucket", "jenkins"};
  const auto step = std::chrono::duration_cast<std::chrono::seconds>(168h) / count;
  std::vector<PipelineRun> runs;
  runs.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto updated = std::chrono::floor<std::chrono::seconds>(kNow - step * i);
    runs.push_back(PipelineRun{.ID = std::to_string(i),
                               .Provider = providers[i % providers.size()],
                               .Repository = fmt::format("acme/service-{}", i % 40),
                               .Pipeline = i % 3 == 0 ? "build-and-test" : "deploy",
                               .Branch = i % 5 == 0 ? "feature/search" : "main",
                               .Status = statuses[i % statuses.size()],
                               .UpdatedAt = fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", updated),
                               .URL = fmt::format("https://ci.example/acme/runs/{}", i),
                               .DurationMs = static_cast<std::int64_t>(30'000 + i % 1'500'000)});
  }
  return runs;
}

// A ready dashboard that has fetched `count` runs once, on the given screen. Its interval is
// long enough that no tick of the benchmark reaches a refresh.
dashboard::Model dashboardWith(std::size_t count, dashboard::ViewMode screen, int width = 160,
                               int height = 50) {
  dashboard::Model model = dashboard::New(nullptr, std::chrono::hours(24 * 365));
  auto runs = std::make_shared<const std::vector<PipelineRun>>(weekOfRuns(count));
  for (const zelk::term::Msg& msg : {zelk::term::Msg(zelk::term::WindowSizeMsg{width, height}),
                                     zelk::term::Msg(dashboard::fetchRunsMsg{.runs = runs})}) {
    model = model.Update(msg, kNow).first;
  }
  model.currentView = screen;
  return model;
}

// A dashboard on a terminal that takes colour, as most do.
constexpr bool kColor = true;

void tick(benchmark::State& state, dashboard::ViewMode screen) {
  const dashboard::Model model = dashboardWith(static_cast<std::size_t>(state.range(0)), screen);
  for (auto _ : state) {
    auto step = model.Update(zelk::term::Msg(dashboard::tickMsg{}), kNow);
    benchmark::DoNotOptimize(step.first.View(kNow, kColor));
  }
}

void BM_TableTick(benchmark::State& state) { tick(state, dashboard::ViewMode::Table); }

// What an idle dashboard at 120x40 with colour sends the terminal per one-second tick, as
// bytes_per_tick, beside the bytes of the whole frame: the countdown is all that changes.
void BM_IdleTickFrameBytes(benchmark::State& state) {
  dashboard::Model model = dashboardWith(1'000, dashboard::ViewMode::Table, 120, 40);
  zelk::term::FrameWriter writer;
  const std::string first = model.View(kNow, kColor);
  writer.Frame(first, 120, 40);
  std::size_t sent = 0;
  std::int64_t ticks = 0;
  for (auto _ : state) {
    model = model.Update(zelk::term::Msg(dashboard::tickMsg{}), kNow).first;
    sent += writer.Frame(model.View(kNow, kColor), 120, 40).size();
    ++ticks;
  }
  state.counters["bytes_per_tick"] = static_cast<double>(sent) / static_cast<double>(ticks);
  state.counters["whole_frame_bytes"] = static_cast<double>(first.size());
}
void BM_TrendsTick(benchmark::State& state) { tick(state, dashboard::ViewMode::Trends); }
void BM_FailuresTick(benchmark::State& state) { tick(state, dashboard::ViewMode::Notifications); }

// A refresh answer arriving as the loop applies it: the lists moved, the history taken (or
// merged), failures compared, summary and selection recomputed, and the previous model
// dropped, which frees what the new one no longer holds (the list of two fetches ago). The
// fresh list of `count` runs is made outside the timing, as the fetch's worker thread makes
// it, and so is the history merge when `mergedOnWorker`, as the real fetch command does it.
void fetchAnswer(benchmark::State& state, bool mergedOnWorker) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<PipelineRun> week = weekOfRuns(count);
  dashboard::Model model = dashboardWith(count, dashboard::ViewMode::Table);
  for (auto _ : state) {
    state.PauseTiming();
    const zelk::term::Msg answer(
        mergedOnWorker ? dashboard::fetchRunsAnswer(week, model.runHistory, kNow)
                       : dashboard::fetchRunsMsg{
                             .runs = std::make_shared<const std::vector<PipelineRun>>(week)});
    state.ResumeTiming();
    model = model.Update(answer, kNow).first;
  }
}

void BM_FetchAnswer(benchmark::State& state) { fetchAnswer(state, true); }
void BM_FetchAnswerMergedOnLoop(benchmark::State& state) { fetchAnswer(state, false); }

// The part of a refresh that the fetch's worker thread does after decoding: merging the
// fetched list into the history.
void BM_WorkerMerge(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const dashboard::Model model = dashboardWith(count, dashboard::ViewMode::Table);
  const auto runs = std::make_shared<const std::vector<PipelineRun>>(weekOfRuns(count));
  for (auto _ : state) {
    benchmark::DoNotOptimize(dashboard::appendHistory(*model.runHistory, runs, kNow));
  }
}

// One key typed in the `/` prompt with `count` runs in the list: the query grows by a letter,
// the table narrows, and the frame is drawn. `typed` is already in the prompt.
void filterKey(benchmark::State& state, std::string_view typed, const char* key) {
  dashboard::Model model =
      dashboardWith(static_cast<std::size_t>(state.range(0)), dashboard::ViewMode::Table);
  model = model.Update(zelk::term::Msg(zelk::term::KeyMsg{"/"}), kNow).first;
  for (const char letter : typed) {
    model = model.Update(zelk::term::Msg(zelk::term::KeyMsg{std::string(1, letter)}), kNow).first;
  }
  for (auto _ : state) {
    auto step = model.Update(zelk::term::Msg(zelk::term::KeyMsg{key}), kNow);
    benchmark::DoNotOptimize(step.first.View(kNow, kColor));
  }
}

// Opening the prompt, which prepares the list for the keys that follow.
void BM_FilterOpen(benchmark::State& state) {
  const dashboard::Model model =
      dashboardWith(static_cast<std::size_t>(state.range(0)), dashboard::ViewMode::Table);
  for (auto _ : state) {
    auto step = model.Update(zelk::term::Msg(zelk::term::KeyMsg{"/"}), kNow);
    benchmark::DoNotOptimize(step.first.View(kNow, kColor));
  }
}

// The first letter, found in two runs of three; a later one, found only in the branch of one
// run in five after the repository and pipeline were searched to their ends; a backspace.
void BM_FilterFirstKey(benchmark::State& state) { filterKey(state, "", "d"); }
void BM_FilterNextKey(benchmark::State& state) { filterKey(state, "feature/sea", "r"); }
void BM_FilterBackspace(benchmark::State& state) { filterKey(state, "feature/sear", "backspace"); }

void BM_ReferenceSummaryPass(benchmark::State& state) {
  const auto runs = weekOfRuns(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zelk::views::RenderSummary(runs));
}

void BM_ReferenceTimePass(benchmark::State& state) {
  const auto runs = weekOfRuns(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::int64_t recent = 0;
    for (const PipelineRun& run : runs) recent += run.UpdatedAtTime() > kNow - 24h ? 1 : 0;
    benchmark::DoNotOptimize(recent);
  }
}

BENCHMARK(BM_TableTick)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterOpen)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterFirstKey)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterNextKey)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterBackspace)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleTickFrameBytes)->Iterations(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceSummaryPass)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrendsTick)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FailuresTick)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchAnswer)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchAnswerMergedOnLoop)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerMerge)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceTimePass)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
